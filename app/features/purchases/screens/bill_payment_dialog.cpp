/*
 * Pays what is due on one bill from a bank account the user picks. confirm() finds the payables
 * account, then the acting user, and hands both to the purchases repository, which does the
 * booking. Its outcome is gathered in local variables while it waits and shown only after checking
 * that the dialog still exists. On success paid is emitted and the dialog closes; on failure it
 * stays open for another try.
 */
#include "features/purchases/screens/bill_payment_dialog.h"

#include "core/localization/app_localization.h"
#include "core/state/app_providers.h"
#include "core/theme/accent_colors.h"
#include "core/utils/app_exception.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/purchases/data/purchases_providers.h"
#include "shared/widgets/combo_field.h"
#include "shared/utils/acting_user.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/snack_bar.h"

#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QPointer>

namespace kesto {

namespace {

// Two passes, so code 2000 wins wherever it stands: with 2100 before 2000 the result is 2000.
// Without a 2000, the first liability in list order is taken, and with no liability either the
// result is empty.
std::optional<Account> payablesAccount(const QList<Account>& accounts) {
    for (const Account& a : accounts)
        if (a.code() == QLatin1String("2000")) return a;
    for (const Account& a : accounts)
        if (a.type() == QLatin1String("liability")) return a;
    return std::nullopt;
}

}  // namespace

BillPaymentDialog::BillPaymentDialog(CellContainer& cells, Bill bill, QList<BankAccount> banks, QWidget* parent)
    : FormDialog(tx("mark_as_paid"), parent), m_cells(cells), m_bill(std::move(bill)), m_banks(std::move(banks)) {
    setObjectName(QStringLiteral("billPaymentDialog"));
    addText(tx("select_bank_account_to_pay_from"));
    auto* bankField = new ComboField({});
    bankField->setCaptionVisible(false);
    m_bankBox = bankField->comboBox();
    m_bankBox->setObjectName(QStringLiteral("paymentBankBox"));
    for (const BankAccount& b : m_banks) m_bankBox->addItem(b.bankName(), b.id());
    // Rows match m_banks by index, which confirm() relies on. An empty list gives -1, and
    // confirm() then does nothing.
    m_bankBox->setCurrentIndex(m_banks.isEmpty() ? -1 : 0);
    addWidget(bankField);
    addCancelAction(tx("cancel"));
    m_confirm = addMainAction(tx("confirm_payment"), AccentColors::paid());
    m_confirm->setObjectName(QStringLiteral("confirmPaymentButton"));
    // The returned task is not awaited, so confirm() has to catch and show its own failures.
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { confirm(); });
}

void BillPaymentDialog::setPaying(bool paying) {
    m_paying = paying;
    m_confirm->setEnabled(!paying);
}

QCoro::Task<> BillPaymentDialog::confirm() {
    // A second press while the payment runs would pay the bill twice.
    if (m_paying) co_return;
    const int index = m_bankBox->currentIndex();
    if (index < 0 || index >= m_banks.size()) co_return;
    setPaying(true);
    // The dialog can be deleted during the waits below. What they need is therefore held in
    // locals, and self tells afterwards whether members may still be touched.
    QPointer<BillPaymentDialog> self(this);
    CellContainer* cells = &m_cells;
    const QString bankId = m_banks.at(index).id();
    const Bill bill = m_bill;
    QString failure;
    bool noPayables = false, noUser = false;
    try {
        const QList<Account> accounts = co_await cells->read(accountsRepositoryProvider)->getAll(bill.companyId());
        const std::optional<Account> payables = payablesAccount(accounts);
        if (!payables) {
            noPayables = true;
        } else {
            const std::optional<User> user = co_await actingUser(*cells->read(databaseProvider));
            if (!user) {
                noUser = true;
            } else {
                // What is still due: a partly paid bill is not paid its whole total again.
                co_await cells->read(purchasesRepositoryProvider)
                    ->recordPayment(bankId, bill.id(), payables->id(), user->id(), PurchasesRepository::amountDue(bill));
            }
        }
    } catch (...) {
        failure = failureText(std::current_exception());
        // An empty failure means success further down, so an exception without a text must be
        // given one, or the bill would be reported as paid.
        if (failure.isEmpty()) failure = QStringLiteral("unknown error");
    }
    if (!self) co_return;
    // Comes before the outcomes are sorted out, so the button is enabled again after each kind of
    // failure.
    setPaying(false);
    if (noPayables) {
        SnackBar::show(this, noPayablesMessage, SnackBar::Kind::Error);
        co_return;
    }
    if (noUser) {
        SnackBar::show(this, tx("no_user_found"), SnackBar::Kind::Error);
        co_return;
    }
    if (!failure.isEmpty()) {
        // Drops the technical prefix: "Exception: X" is shown as "X".
        SnackBar::show(this, failure.remove(QStringLiteral("Exception: ")), SnackBar::Kind::Error);
        co_return;
    }
    emit paid();
    accept();
}

}  // namespace kesto
