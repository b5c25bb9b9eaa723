/*
 * Lets the user edit the company's invoice message and copy count and replace or remove the stored
 * invoice logo. The constructor loads the first Company row and the first Logo row. Load and Clear
 * change only the in-memory logo_ and set logoChanged_. OK writes everything inside one db
 * transaction and touches the Logo table only when that flag is set. showLogo and logoFromFile
 * apply the same pixel cap, so the preview decodes the same logos that can be loaded.
 */
#include "receivables/ARInvoiceSetupForm.h"

#include "platform/db/Query.h"
#include "platform/system/Error.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/FieldWidth.h"
#include "receivables/ARInvoiceReport.h"

#include <QBuffer>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kt7::receivables {

std::optional<QByteArray> logoFromFile(const QString& path, QString* refusal)
{
    // The lambda writes "Unable to load logo" with the path and the reason into *refusal when a
    // pointer is given, then returns nullopt, so each check below is a single return.
    auto refuse = [&](const QString& why) -> std::optional<QByteArray> {
        if (refusal) *refusal = QStringLiteral("Unable to load logo '%1'...\n%2").arg(path, why);
        return std::nullopt;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return refuse(f.errorString());
    // The size is taken from the file length before any bytes are read, so an oversized file is
    // never loaded; with MaxLogoBytes = 4*1024*1024 the message reads "larger than 4 MB".
    if (f.size() > MaxLogoBytes) return refuse(QStringLiteral("The picture is larger than %1 MB").arg(MaxLogoBytes / (1024 * 1024)));
    const QByteArray bytes = f.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader runs over an in-memory copy, so the bytes that pass the checks are exactly the
    // bytes returned and later stored.
    QImageReader reader(&buffer);
    // QImageReader::size() reads only the image header, so the pixel dimensions are refused before
    // a full decode; an invalid size means no format was recognised.
    const QSize size = reader.size();
    if (!size.isValid()) return refuse(QStringLiteral("The file is not a picture"));
    if (size.width() > MaxLogoSide || size.height() > MaxLogoSide)
        return refuse(QStringLiteral("The picture is larger than %1 by %1 pixels").arg(MaxLogoSide));
    // A full decode still has to succeed, which refuses files whose header parses but whose image
    // data does not.
    if (reader.read().isNull()) return refuse(QStringLiteral("The file is not a picture"));
    return bytes;
}

TfrmARInvoiceSetup::TfrmARInvoiceSetup(db::Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    ui::registerWindow(this, QStringLiteral("frmARInvoiceSetup"));
    setWindowTitle(QStringLiteral("Invoice Print Setup"));
    editARInvoiceMessage = new QLineEdit(this);
    editARInvoiceMessage->setObjectName(QStringLiteral("editARInvoiceMessage"));
    ui::limitToWidth(editARInvoiceMessage, 120);
    editARInvoiceMessage->setMinimumWidth(360);
    editARInvoiceCopies = new QLineEdit(this);
    editARInvoiceCopies->setObjectName(QStringLiteral("editARInvoiceCopies"));
    editARInvoiceCopies->setMaxLength(2);
    // Copies take at most two digits in the range 0 to 99; a blank entry is allowed and is stored
    // as null on OK.
    editARInvoiceCopies->setValidator(new QIntValidator(0, 99, editARInvoiceCopies));
    editARInvoiceCopies->setFixedWidth(40);
    auto* style = new QGroupBox(QStringLiteral("Style (future feature)"), this);
    rbClassic = new QRadioButton(QStringLiteral("Classic"), style);
    rbProfessional = new QRadioButton(QStringLiteral("Professional"), style);
    // The style group is disabled, and btnOKClick never writes ARInvoiceStyle, so the radio
    // buttons only reflect the stored value.
    style->setEnabled(false);
    auto* styleBox = new QHBoxLayout(style);
    styleBox->addWidget(rbClassic);
    styleBox->addWidget(rbProfessional);
    auto* logoGroup = new QGroupBox(QStringLiteral("Logo"), this);
    imageLogo = new QLabel(logoGroup);
    imageLogo->setObjectName(QStringLiteral("imageLogo"));
    imageLogo->setFixedSize(105, 105);
    imageLogo->setFrameShape(QFrame::Box);
    imageLogo->setScaledContents(true);
    auto* load = new QPushButton(QStringLiteral("&Load..."), logoGroup);
    load->setObjectName(QStringLiteral("btnLoad"));
    auto* clear = new QPushButton(QStringLiteral("C&lear"), logoGroup);
    clear->setObjectName(QStringLiteral("btnClear"));
    auto* logoBox = new QHBoxLayout(logoGroup);
    logoBox->addWidget(imageLogo);
    auto* logoButtons = new QVBoxLayout;
    logoButtons->addWidget(load);
    logoButtons->addWidget(clear);
    logoButtons->addStretch();
    logoBox->addLayout(logoButtons);
    logoBox->addStretch();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Invoice message:"), editARInvoiceMessage);
    form->addRow(QStringLiteral("Copies:"), editARInvoiceCopies);
    QPushButton *ok = nullptr, *cancel = nullptr;
    QHBoxLayout* buttons = ui::okCancelRow(this, ok, cancel);
    ok->setText(QStringLiteral("&OK"));
    cancel->setText(QStringLiteral("&Cancel"));
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(style);
    box->addWidget(logoGroup);
    box->addLayout(buttons);

    connect(load, &QPushButton::clicked, this, &TfrmARInvoiceSetup::btnLoadClick);
    connect(clear, &QPushButton::clicked, this, &TfrmARInvoiceSetup::btnClearClick);
    connect(ok, &QPushButton::clicked, this, &TfrmARInvoiceSetup::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Only the first Company row is read; without one, both edits stay blank and neither style
    // button is checked.
    db::Query q(db_);
    q.lines() << R"(SELECT "ARInvoiceMessage", "ARInvoiceCopies", "ARInvoiceStyle" FROM "Company")";
    q.open();
    if (q.next()) {
        editARInvoiceMessage->setText(q.asString(QStringLiteral("ARInvoiceMessage")));
        const QVariant copies = q.value(QStringLiteral("ARInvoiceCopies"));
        // A null copy count shows as blank rather than 0, so OK stores null again unless the user
        // types a number.
        editARInvoiceCopies->setText(copies.isNull() ? QString() : QString::number(copies.toInt()));
        (q.asInteger(QStringLiteral("ARInvoiceStyle")) == 1 ? rbProfessional : rbClassic)->setChecked(true);
    }
    db::Query l(db_);
    l.lines() << R"(SELECT "Logo" FROM "Logo")";
    l.open();
    // logoChanged_ stays false here, so OK leaves the Logo table untouched unless Load or Clear
    // was used.
    if (l.next()) logo_ = l.value(0).toByteArray();
    showLogo();
}

// The preview decodes logo_ under the same side cap as logoFromFile; empty, undecodable or
// oversized bytes give a blank preview, while logo_ itself is left as it is.
void TfrmARInvoiceSetup::showLogo()
{
    QImage shown;
    if (!logo_.isEmpty()) {
        QBuffer buffer;
        buffer.setData(logo_);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.isValid() && size.width() <= MaxLogoSide && size.height() <= MaxLogoSide) shown = reader.read();
    }
    imageLogo->setPixmap(shown.isNull() ? QPixmap() : QPixmap::fromImage(shown));
}

void TfrmARInvoiceSetup::btnLoadClick()
{
    const QString path = ui::openFileName(QStringLiteral("Select logo"), QString(), QStringLiteral("Bitmaps (*.bmp)"));
    // Cancelling the file dialog gives an empty path and leaves the current logo and flag as they
    // were.
    if (path.isEmpty()) return;
    QString refusal;
    const std::optional<QByteArray> bytes = logoFromFile(path, &refusal);
    if (!bytes) {
        // A refused file shows the refusal and keeps the previous logo, so nothing changes on OK.
        ui::messageDlg(refusal, ui::DlgType::Error, ui::OK);
        return;
    }
    logo_ = *bytes;
    logoChanged_ = true;
    showLogo();
}

void TfrmARInvoiceSetup::btnClearClick()
{
    // An empty logo_ with the flag set makes OK delete the stored logo and insert nothing.
    logo_.clear();
    logoChanged_ = true;
    showLogo();
}

void TfrmARInvoiceSetup::btnOKClick()
{
    try {
        // The settings and the logo are stored together.
        db_.transaction([&] {
            db::Query c(db_);
            c.lines() << R"(UPDATE "Company" SET "ARInvoiceMessage" = :m, "ARInvoiceCopies" = :c)";
            c.bind(QStringLiteral("m"), editARInvoiceMessage->text());
            const QString copies = editARInvoiceCopies->text().trimmed();
            // A blank count is bound as a typed null integer so the column is cleared rather than
            // set to 0.
            c.bind(QStringLiteral("c"), copies.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(copies.toInt()));
            c.exec();
            // The Logo table is replaced as a whole: every row is deleted, and one row is inserted
            // only when the logo is not empty.
            if (logoChanged_) {
                db::Query d(db_);
                d.lines() << R"(DELETE FROM "Logo")";
                d.exec();
                if (!logo_.isEmpty()) {
                    db::Query i(db_);
                    i.lines() << R"(INSERT INTO "Logo" ("Logo") VALUES (:logo))";
                    i.bind(QStringLiteral("logo"), logo_);
                    i.exec();
                }
            }
        });
    } catch (const std::exception& e) {
        // If any statement throws, the failure is shown and the dialog stays open with the user's
        // entries, because accept is skipped.
        ui::showFailure(e);
        return;
    }
    accept();
}

} // namespace kt7::receivables
