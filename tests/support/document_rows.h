// One invoice with its company, customer, lines and bank account, stored in a real database
// file and read back, so documents are rendered from the rows as the app stores them.
//
//   DocumentRows rows = seedDocument(db, {.invoice = {.status = QString("paid")}});
//
// Every field of a companion given here overwrites the default row's value.
#pragma once

#include "core/database/app_database.h"

#include <QList>
#include <QString>
#include <optional>

namespace kesto::testing {

struct DocumentRows {
    Company company;
    Customer customer;
    Invoice invoice;
    QList<InvoiceLine> lines;
    std::optional<BankAccount> bank;
};

struct LineSpec {
    QString description;
    double quantity;
    double unitPrice;
};

struct DocumentSpec {
    CompaniesCompanion company = {};
    CustomersCompanion customer = {};
    InvoicesCompanion invoice = {};
    // Empty: two default lines (3 x 25.00 and 1.5 x 10.00; subtotal 90.00, total 90.00).
    QList<LineSpec> lines = {};
    bool withBank = true;
    BankAccountsCompanion bank = {};
};

DocumentRows seedDocument(AppDatabase& db, const DocumentSpec& spec = {});

// Text of a PDF as pdftotext writes it (layout kept), or of one page; empty when it fails.
QString pdfText(const QString& pdfPath, bool layout = true);
// Text in the order the page draws it (a turned word stays whole).
QString pdfRawText(const QString& pdfPath);
// Each run of white space as one space, so a text check ignores the layout's gaps.
QString squeeze(QString text);
// Page size "W x H" in points as pdfinfo prints it (rounded to whole points), and the page count.
QString pdfPageSize(const QString& pdfPath);
int pdfPageCount(const QString& pdfPath);
// build/artifacts/documents/, created on first use.
QString documentArtifactsDir();

}  // namespace kesto::testing
