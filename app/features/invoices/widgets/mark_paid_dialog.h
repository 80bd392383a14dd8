// The question before an invoice is marked as paid: a large green check, the invoice number
// in bold and the amount in green above "Mark this invoice as paid?", then Cancel and the
// green button. Only that button answers yes; Cancel, Escape or closing the window answer no.
//
//   if (!co_await MarkPaidDialog::ask(this, invoice.invoiceNumber(), "USD 82.50")) co_return;
#pragma once

#include "shared/widgets/form_dialog.h"

#include <QFuture>
#include <QPromise>

namespace kesto {

class ColorButton;

class MarkPaidDialog : public FormDialog {
    Q_OBJECT
public:
    static QFuture<bool> ask(QWidget* parent, const QString& invoiceNumber, const QString& amount);
    ~MarkPaidDialog() override;

    ColorButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QFuture<bool> answer() const { return m_promise.future(); }

private:
    MarkPaidDialog(const QString& invoiceNumber, const QString& amount, QWidget* parent);
    void finish(bool yes);

    ColorButton* m_confirm;
    QPushButton* m_cancel;
    QPromise<bool> m_promise;
};

}  // namespace kesto
