/*
 * Asks for a name and an optional phone, passes them to the m_create function and waits for the
 * resulting customer without blocking the interface. save() does the work, whether started by the
 * button or by Enter in a field, and m_saving keeps a second run out while one is waiting. On
 * success the customer is stored and the dialog accepted, so the caller reads customer()
 * afterwards. On failure the message appears and the input stays for another try.
 */
#include "features/invoices/widgets/quick_add_customer_dialog.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

QuickAddCustomerDialog::QuickAddCustomerDialog(Create create, QWidget* parent) : QDialog(parent), m_create(std::move(create)) {
    setObjectName(QStringLiteral("quickAddCustomerDialog"));
    setWindowTitle(QStringLiteral("Quick Add Customer"));
    setLayoutDirection(textDirection());
    setMinimumWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* titleIcon = new IconGlyph(AppIcon::PersonAdd, 24, [] { return invoiceStyle::accentBlue(); }, this);
    titleIcon->setObjectName(QStringLiteral("quickAddTitleIcon"));
    titleRow->addWidget(titleIcon);
    auto* title = new TextLabel(QStringLiteral("Quick Add Customer"), 18, QFont::Bold, TextLabel::Tone::Primary, this);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    auto* note = new TextLabel(QStringLiteral("Add customer name for quick checkout. Additional details can be updated "
                                              "anytime later in the Clients tab."),
                               12, QFont::Normal, TextLabel::Tone::Secondary, this);
    note->setWordWrap(true);
    column->addWidget(note);
    m_name = new TextInputField(QStringLiteral("Customer Name *"), AppIcon::Person, this);
    m_name->setObjectName(QStringLiteral("quickAddName"));
    m_name->lineEdit()->setPlaceholderText(QStringLiteral("e.g. Ahmed Khan"));
    m_phone = new TextInputField(QStringLiteral("Phone (Optional)"), std::nullopt, this);
    m_phone->setObjectName(QStringLiteral("quickAddPhone"));
    m_phone->lineEdit()->setPlaceholderText(QStringLiteral("e.g. 0300 1234567"));
    // Only a hint for on-screen keyboards; it doesn't restrict what can be typed.
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(m_name);
    column->addWidget(m_phone);
    m_failure = new TextLabel({}, 12, QFont::Normal, TextLabel::Tone::Primary, this);
    m_failure->setColor(invoiceStyle::cancelRed());
    m_failure->setWordWrap(true);
    m_failure->hide();
    column->addWidget(m_failure);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(tx("cancel"), this);
    m_cancel->setObjectName(QStringLiteral("quickAddCancel"));
    m_save = new QPushButton(QStringLiteral("Save & Select"), this);
    m_save->setObjectName(QStringLiteral("quickAddSave"));
    m_save->setDefault(true);
    // %1 is the accent and %2 the colour while a save is running and the button is disabled. Both
    // are read once, when the dialog is built.
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                         " padding: 9px 18px; font-weight: 700; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(invoiceStyle::accentBlue().name(), NeumorphicTheme::colors().textSecondary.name()));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addSpacing(8);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Enter can reach save() twice, through returnPressed and through the default button; m_saving
    // and the disabled button stop the second call.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, [this] { save(); });
    connect(m_phone->lineEdit(), &QLineEdit::returnPressed, this, [this] { save(); });
    m_name->lineEdit()->setFocus();
}

// Runs as a coroutine up to the co_await and continues when the future finishes. A name of only
// spaces counts as empty and ends it without a message.
QCoro::Task<> QuickAddCustomerDialog::save() {
    if (m_saving) co_return;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) co_return;
    const QString phone = m_phone->text().trimmed();
    // Set before the first wait, since events such as another click are handled while the
    // coroutine is suspended.
    m_saving = true;
    m_save->setEnabled(false);
    // The dialog may be destroyed during the wait. After resuming, self must be checked before any
    // member is touched.
    QPointer<QuickAddCustomerDialog> self(this);
    try {
        // A blank phone is passed as no value rather than as an empty string. The call stands
        // inside the try, so an exception thrown by m_create itself is shown like a failed future.
        const QFuture<Customer> created = m_create(name, phone.isEmpty() ? std::nullopt : std::optional<QString>(phone));
        const Customer customer = co_await created;
        if (!self) co_return;
        // Stored before accept(), whose signals may lead a listener straight to customer().
        m_customer = customer;
        accept();
    } catch (...) {
        // Built without touching members, so it may come before the check of self.
        const QString text = tx("error") + QStringLiteral(": ") + failureText(std::current_exception());
        if (!self) co_return;
        // Both locks are lifted together; with m_saving still set, the enabled button would do
        // nothing.
        m_saving = false;
        m_save->setEnabled(true);
        m_failure->setText(text);
        m_failure->show();
    }
}

// Reads the background colour at each paint, so a repaint after a theme change picks up the new
// one.
void QuickAddCustomerDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
