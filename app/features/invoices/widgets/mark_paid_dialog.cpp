#include "features/invoices/widgets/mark_paid_dialog.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

MarkPaidDialog::MarkPaidDialog(const QString& invoiceNumber, const QString& amountText, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("markPaidDialog"));
    setWindowTitle(tx("mark_as_paid"));
    setLayoutDirection(textDirection());
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 18);
    column->setSpacing(10);
    auto* title = new TextLabel(tx("mark_as_paid"), 18, QFont::Bold, TextLabel::Tone::Primary, this);
    column->addWidget(title);
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon(AppIcon::Check, invoiceStyle::paidGreen(), 56).pixmap(56, 56));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* number = new TextLabel(invoiceNumber, 16, QFont::Bold, TextLabel::Tone::Primary, this);
    number->setAlignment(Qt::AlignCenter);
    auto* amount = new TextLabel(amountText, 18, QFont::Bold, TextLabel::Tone::Primary, this);
    amount->setObjectName(QStringLiteral("paidAmount"));
    amount->setColor(invoiceStyle::paidGreen());
    amount->setAlignment(Qt::AlignCenter);
    auto* question = new TextLabel(QStringLiteral("Mark this invoice as paid?"), 14, QFont::Normal,
                                   TextLabel::Tone::Secondary, this);
    question->setAlignment(Qt::AlignCenter);
    column->addWidget(number);
    column->addWidget(amount);
    column->addWidget(question);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(tx("cancel"), this);
    m_cancel->setObjectName(QStringLiteral("markPaidCancel"));
    m_confirm = new QPushButton(tx("mark_as_paid"), this);
    m_confirm->setObjectName(QStringLiteral("markPaidConfirm"));
    m_confirm->setDefault(true);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                            " padding: 9px 18px; font-weight: 700; }")
                                 .arg(invoiceStyle::paidGreen().name()));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addSpacing(6);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

void MarkPaidDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
