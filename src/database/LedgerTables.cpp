// General ledger and banking tables.
#include "database/TableDefs.h"

namespace kt7::database::defs {

namespace {

// GLAcSub1, GLAcSub2 and GLAcSub3: the three sub-account dimensions share one layout.
kt7::db::TableDef subAccountTable(const char* name)
{
    // The three sub-account dimension tables are built from this one definition. Both the short
    // code and the name are unique, with the name compared case-insensitively, so two sub-accounts
    // that differ only in letter case are refused.
    return table(name,
                 {
                     integer("SubAccountID"),
                     text("SubAccount", 5, Required),
                     text("SubAccountName", 12, Required),
                     boolean("Suspended"),
                 },
                 {
                     primaryKey("SubAccountID"),
                     index("SubAccountName1", "SubAccountName", Unique | CaseInsensitive),
                     index("SubAccount", "SubAccount", Unique),
                 });
}

// GLActual and GLBudget share one layout, so that reports can combine them and
// tell actual from budget rows by ActualBudget ("A" or "B").
kt7::db::TableDef periodTotalsTable(const char* name)
{
    // Holds one row per account, sub-account combination and year, made of an opening balance and
    // twelve period amounts. Amount1 to Amount12 are why a GL period must be 1 to 12. ActualBudget
    // is not part of the key, so each of the two tables keeps a single row per key.
    return table(name,
                 {
                     integer("GLAccountID", Required),
                     integer("SubAccount1ID"),
                     integer("SubAccount2ID"),
                     integer("SubAccount3ID"),
                     smallint("GLYear", Required),
                     text("ActualBudget", 1, Required),
                     currency("OpeningBal"),
                     currency("Amount1"),
                     currency("Amount2"),
                     currency("Amount3"),
                     currency("Amount4"),
                     currency("Amount5"),
                     currency("Amount6"),
                     currency("Amount7"),
                     currency("Amount8"),
                     currency("Amount9"),
                     currency("Amount10"),
                     currency("Amount11"),
                     currency("Amount12"),
                 },
                 {
                     primaryKey("GLAccountID;SubAccount1ID;SubAccount2ID;SubAccount3ID;GLYear"),
                     index("GLAccountID", "GLAccountID"),
                     index("SubAccount1ID", "SubAccount1ID"),
                     index("SubAccount2ID", "SubAccount2ID"),
                     index("SubAccount3ID", "SubAccount3ID"),
                     index("GLAccountIDYear", "GLAccountID;GLYear"),
                 });
}

} // namespace

// Returns the definitions of every ledger and banking table. The Required flags and unique indexes
// are the rules the database enforces on writes. For example, GLAccnt refuses a second account
// number or a name that differs only in case, and JV's PeriodJVNumber index makes a journal number
// unique within its year and period.
QList<kt7::db::TableDef> ledgerTables()
{
    // GLHist's descending indexes list the latest postings first, with GLHistID breaking ties
    // between entries that share a date and journal number. JVCtl and FStmtCtl have no index and
    // hold the next JV id/number and the next statement id. FStmtLin, FStmtLAc and FStmtLTo are
    // keyed under StmtID and Seq. Bank and Currency point at GLAccnt through account id columns,
    // and writeNewCompany fills those columns from the starting chart.
    return {
        table("GLAccnt",
              {
                  integer("GLAccountID"),
                  text("GLAccount", 10, Required),
                  text("AccountName", 50, Required),
                  memo("Notes"),
                  smallint("AccountType", Required),
                  boolean("RetainedEarnings"),
                  boolean("Suspended"),
              },
              {
                  primaryKey("GLAccountID"),
                  index("AccountName1", "AccountName", Unique | CaseInsensitive),
                  index("GLAccount", "GLAccount", Unique),
                  index("AccountType", "AccountType"),
              }),
        subAccountTable("GLAcSub1"),
        subAccountTable("GLAcSub2"),
        subAccountTable("GLAcSub3"),
        periodTotalsTable("GLActual"),
        periodTotalsTable("GLBudget"),
        table("GLHist",
              {
                  autoInc("GLHistID"),
                  integer("GLAccountID", Required),
                  integer("SubAccount1ID"),
                  integer("SubAccount2ID"),
                  integer("SubAccount3ID"),
                  smallint("GLYear", Required),
                  smallint("GLPeriod", Required),
                  text("Source", 2, Required),
                  text("TransType", 3),
                  integer("JVNumber", Required),
                  date("TransDate", Required),
                  currency("Amount", Required),
                  text("TransDescription", 60),
                  integer("VendorID"),
                  integer("APInvoiceID"),
                  integer("ChequeID"),
                  integer("CustomerID"),
                  integer("ARInvoiceID"),
                  integer("PaymentID"),
                  integer("JVID"),
                  boolean("Reconciled"),
                  boolean("Reconciling"),
              },
              {
                  primaryKey("GLHistID"),
                  index("GLAccountIDPeriodSourceJV",
                        "GLAccountID;SubAccount1ID;SubAccount2ID;SubAccount3ID;GLYear;GLPeriod;Source;TransType;JVNumber"),
                  index("PeriodDateJVDESC", "GLYear;GLPeriod;TransDate;JVNumber;GLHistID", Descending),
                  index("GLAccntIDPeriodDateJVDESC", "GLAccountID;GLYear;GLPeriod;TransDate;JVNumber;GLHistID", Descending),
                  index("GLPeriod", "GLPeriod"),
                  index("GLYear", "GLYear"),
                  index("GLAccountID", "GLAccountID"),
                  index("SubAccount1ID", "SubAccount1ID"),
                  index("SubAccount2ID", "SubAccount2ID"),
                  index("SubAccount3ID", "SubAccount3ID"),
                  index("JVID", "JVID"),
                  index("Source", "Source"),
                  index("TransType", "TransType"),
                  index("TransDate", "TransDate"),
                  index("Reconciled", "Reconciled"),
                  index("Reconciling", "Reconciling"),
              }),
        table("JV",
              {
                  integer("JVID"),
                  smallint("GLYear"),
                  smallint("GLPeriod"),
                  integer("JVNumber"),
                  text("Source", 2),
                  text("TransType", 3),
                  date("TransDate"),
                  text("TransDescription", 60),
                  integer("VendorID"),
                  integer("APInvoiceID"),
                  integer("ChequeID"),
                  integer("CustomerID"),
                  integer("ARInvoiceID"),
                  integer("PaymentID"),
                  currency("JVAmount"),
                  boolean("Posted"),
                  boolean("AutoReverse"),
              },
              {
                  primaryKey("JVID"),
                  index("Source", "Source"),
                  index("TransType", "TransType"),
                  index("JVNumber", "JVNumber"),
                  index("Posted", "Posted"),
                  index("PeriodJVNumber", "GLYear;GLPeriod;JVNumber", Unique),
                  index("PeriodJVNumberDESC", "GLYear;GLPeriod;JVNumber", Descending),
              }),
        table("JVDet",
              {
                  integer("JVID"),
                  integer("Seq"),
                  integer("GLAccountID"),
                  integer("SubAccount1ID"),
                  integer("SubAccount2ID"),
                  integer("SubAccount3ID"),
                  currency("GLAmount"),
              },
              {
                  primaryKey("JVID;Seq"),
                  index("GLAccountID", "GLAccountID"),
                  index("SubAccount1ID", "SubAccount1ID"),
                  index("SubAccount2ID", "SubAccount2ID"),
                  index("SubAccount3ID", "SubAccount3ID"),
              }),
        table("JVCtl",
              {
                  integer("NextJVID"),
                  integer("NextJVNumber"),
              }), // no index
        table("FStmt",
              {
                  integer("StmtID", Required),
                  text("StmtTitle", 40, Required),
                  text("ColumnFormat", 40, Required),
              },
              {
                  primaryKey("StmtID"),
                  index("StmtTitle1", "StmtTitle", CaseInsensitive),
              }),
        table("FStmtLin",
              {
                  integer("StmtID", Required),
                  integer("Seq"),
                  integer("LineNo"),
                  text("LineHeading", 40),
                  text("LineType", 14, Required),
              },
              {
                  primaryKey("StmtID;Seq"),
                  index("StmtIDLineNo", "StmtID;LineNo"),
              }),
        table("FStmtLAc",
              {
                  integer("StmtID", Required),
                  integer("Seq", Required),
                  text("AccountFrom", 10, Required),
                  text("AccountTo", 10),
              },
              {
                  primaryKey("StmtID;Seq;AccountFrom"),
              }),
        table("FStmtLTo",
              {
                  integer("StmtID", Required),
                  integer("Seq", Required),
                  integer("TotalLineSeq", Required),
                  autoInc("SeqEntered"),
              },
              {
                  primaryKey("StmtID;Seq;TotalLineSeq"), index("StmtIDTotalLineSeq", "StmtID;TotalLineSeq"),
                  index("SeqEntered1", "StmtID;Seq;SeqEntered"), // plain, despite its "1"
              }),
        table("FStmtCtl",
              {
                  integer("NextStmtID"),
              }), // no index
        table("Bank",
              {
                  integer("BankID"),
                  text("BankName", 40),
                  integer("BankGLAccountID"),
                  integer("CurrencyID"),
              },
              {
                  primaryKey("BankID"),
                  index("BankName1", "BankName", Unique | CaseInsensitive),
                  index("CurrencyID", "CurrencyID"),
                  index("BankGLAccountID", "BankGLAccountID"),
              }),
        table("Currency",
              {
                  integer("CurrencyID"),
                  text("CurrencyName", 20, Required),
                  floating("ExchangeRate"),
                  integer("GainLossExchangeGLAccntID"),
                  integer("APGLAccountID", Required),
                  integer("APDiscGLAccountID", Required),
                  integer("ARGLAccountID", Required),
                  integer("ARDiscGLAccountID", Required),
                  integer("DfltWriteOffGLAccountID"),
              },
              {
                  primaryKey("CurrencyID"),
                  index("CurrencyName1", "CurrencyName", Unique | CaseInsensitive),
                  index("DfltWriteOffGLAccountID", "DfltWriteOffGLAccountID"),
                  index("ARDiscGLAccountID", "ARDiscGLAccountID"),
                  index("ARGLAccountID", "ARGLAccountID"),
                  index("APDiscGLAccountID", "APDiscGLAccountID"),
                  index("APGLAccountID", "APGLAccountID"),
                  index("GainLossExchangeGLAccntID", "GainLossExchangeGLAccntID"),
              }),
    };
}

} // namespace kt7::database::defs
