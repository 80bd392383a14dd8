/*
 * Asks a yes or no question and delivers the answer through a future, so the caller can wait
 * without blocking. The green button answers yes, and closing or destroying the dialog answers no.
 * finish() lets only the first answer count, which makes the order of the calls around it matter.
 */
#include "features/invoices/widgets/mark_paid_dialog.h"

#include "core/localization/app_localization.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/text_label.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

QFuture<bool> MarkPaidDialog::ask(QWidget* parent, const QString& invoiceNumber, const QString& amount) {
    auto* dialog = new MarkPaidDialog(invoiceNumber, amount, parent);
    const QFuture<bool> answer = dialog->answer();
    dialog->open();
    dialog->m_confirm->setFocus();
    return answer;
}

MarkPaidDialog::MarkPaidDialog(const QString& invoiceNumber, const QString& amount, QWidget* parent)
    : FormDialog(tx("mark_as_paid"), parent, 400) {
    setObjectName(QStringLiteral("markPaidDialog"));
    // Started here so that the future handed out by ask() is already running when the caller gets
    // it.
    m_promise.start();

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    auto* check = new IconGlyph(AppIcon::CheckCircle, 64, [] { return invoiceStyle::paidGreen(); }, content);
    check->setObjectName(QStringLiteral("markPaidIcon"));
    column->addWidget(check, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    auto* number = new TextLabel(invoiceNumber, 16, QFont::Bold, TextLabel::Tone::Primary, content);
    number->setObjectName(QStringLiteral("markPaidNumber"));
    auto* total = new TextLabel(amount, 20, QFont::Bold, TextLabel::Tone::Primary, content);
    total->setObjectName(QStringLiteral("markPaidAmount"));
    total->setColor(invoiceStyle::paidGreen());
    auto* question = new TextLabel(QStringLiteral("Mark this invoice as paid?"), 14, QFont::Normal, TextLabel::Tone::Secondary, content);
    question->setObjectName(QStringLiteral("markPaidQuestion"));
    question->setWordWrap(true);
    for (TextLabel* line : {number, total, question}) {
        line->setAlignment(Qt::AlignCenter);
        column->addWidget(line);
    }
    addWidget(content);

    m_cancel = addCancelAction(tx("cancel"));
    m_confirm = addMainAction(tx("mark_as_paid"), invoiceStyle::paidGreen());
    m_confirm->setObjectName(QStringLiteral("markPaidConfirm"));
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        // Must precede accept(), which emits finished and so calls finish(false). The other way
        // round, each yes would be recorded as a no.
        finish(true);
        accept();
    });
    connect(this, &QDialog::finished, this, [this] { finish(false); });
}

// A dialog deleted unanswered, for example along with its parent, still answers no; otherwise the
// promise would cancel the future.
MarkPaidDialog::~MarkPaidDialog() { finish(false); }

void MarkPaidDialog::finish(bool yes) {
    // Later calls return here, so the finished signal and the destructor can call this after a yes
    // without changing it.
    if (m_promise.future().isFinished()) return;
    m_promise.addResult(yes);
    m_promise.finish();
}

}  // namespace kesto
