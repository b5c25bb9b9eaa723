#pragma once
// The cheque layout (TrptAPCheque): one cheque face per page on Letter
// cheque forms, the paid invoices listed as stub lines under it. A stub too
// long for its form goes on to the next form, printed as a VOID cheque that
// uses up one number. Pure layout: the numbers are given out here, in order,
// and the caller stores them once the user says the cheques printed well.
#include "platform/db/Money.h"
#include "platform/report/PageModel.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kt7::payables {

struct ChequeStubLine {
    QString invoiceNo;
    QDate invoiceDate;
    kt7::Money payment;
};

struct ChequeToPrint {
    int chequeId = 0;
    QString vendorNo, vendorName, addressLine1, addressLine2, city, stateProv, zipCode, country;
    QString currencyName;
    QDate chequeDate;
    kt7::Money amount;
    QList<ChequeStubLine> stub;
};

struct ChequeLayout {
    report::PageModel pages;
    QList<std::pair<int, int>> numbers; // ChequeID -> the number it was printed with, in print order
    int nextNumber = 0;                 // the number after the last form used
};

// "City, StateProv     ZipCode" (the parts that are there).
QString cityStateZip(const QString& city, const QString& stateProv, const QString& zipCode);

// Stub lines that fit under a face, and on a VOID continuation form.
int stubLinesPerForm();

// Lays the cheques out in the order given, numbering them from `firstNumber`.
// `canada` prints the date in eight digit boxes ("DATE", D D M M Y Y Y Y) and
// the amount figure in the Canadian currency format.
ChequeLayout layoutCheques(const QList<ChequeToPrint>& cheques, int firstNumber, bool canada);

} // namespace kt7::payables
