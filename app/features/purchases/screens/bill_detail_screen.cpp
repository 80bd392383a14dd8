/*
 * Draws one bill from billDetailProvider and opens the dialog that pays it. Changes of the
 * provider and of the language both end in onDetail, which reads the current value, keeps the last
 * good one in m_detail and has render build the page from it. After a payment the dialog's signal
 * invalidates the provider, so the new figures come back along the same path instead of being
 * patched into the widgets. Opening the dialog is a coroutine that waits for the company and its
 * bank accounts, and the screen may be gone or covered when it resumes.
 */
#include "features/purchases/screens/bill_detail_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/cell_future.h"
#include "features/auth/data/current_company.h"
#include "core/theme/accent_colors.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/document_amounts.h"
#include "features/banking/data/banking_providers.h"
#include "features/purchases/data/bill_texts.h"
#include "features/purchases/screens/bill_payment_dialog.h"
#include "features/purchases/widgets/bill_status.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/chip.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/detail_card.h"
#include "shared/widgets/figure_table.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QVBoxLayout>

namespace kesto {

BillDetailScreen::BillDetailScreen(CellContainer& cells, QString billId, QWidget* parent)
    : ScrollPage(cells, 680, parent), m_id(std::move(billId)) {
    setObjectName(QStringLiteral("BillDetailScreen"));
    setFallback(QStringLiteral("/purchases"));
    column()->setContentsMargins(16, 4, 16, 24);
    column()->setSpacing(10);
    m_cells.listen(billDetailProvider(m_id), this, [this](const auto&) { onDetail(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &BillDetailScreen::retranslate);
    // Sets the title and also draws whatever the provider holds at this moment.
    retranslate();
}

QString BillDetailScreen::messageShown() const { return pageView()->message(); }
bool BillDetailScreen::showsContent() const { return pageView()->isShowingContent(); }
QString BillDetailScreen::statusText() const { return m_card && m_card->chip() ? m_card->chip()->text() : QString(); }

void BillDetailScreen::retranslate() {
    setTitle(tx("bill_details"));
    onDetail();
}

// Data replaces the stored detail and redraws, and an error drops it. A state that is neither,
// such as a first load, leaves m_detail as it was, so a bill already drawn is still reported as
// drawn to showDrawn.
void BillDetailScreen::onDetail() {
    const auto value = m_cells.read(billDetailProvider(m_id));
    if (value.state() == AsyncValue<BillDetail>::State::Data) {
        m_detail = value.value();
        render(*m_detail);
    } else if (value.hasError()) {
        // With no detail stored, openPaymentDialog stops at its first check, so a bill that failed
        // to load cannot be paid from here.
        m_detail.reset();
    }
    pageView()->showDrawn(value, m_detail.has_value());
}

// Builds the widgets anew for each detail. The members that point to them are QPointers, which
// turn null when a widget is deleted, so the accessors can be called between two drawings.
void BillDetailScreen::render(const BillDetail& d) {
    QVBoxLayout* column = freshContent();
    const Bill& bill = d.bill;

    m_card = new DetailCard;
    m_card->title()->setText(bill.billNumber());
    m_card->title()->setObjectName(QStringLiteral("billNumber"));
    m_card->setChip(billStatusLabel(bill.status()), billStatusColor(bill.status()))->setObjectName(QStringLiteral("billStatus"));
    m_card->addDivider();
    m_card->addFact(tx("supplier"), d.supplier.name());
    m_card->addFact(tx("bill_date"), bill.billDate());
    m_card->addFact(tx("due_date"), bill.dueDate());
    column->addWidget(m_card);
    TextLabel* itemsTitle = heading(tx("items"));
    itemsTitle->setPixelSize(18);
    itemsTitle->setContentsMargins(NeumorphicBox::shadowMargin + 4, 6, NeumorphicBox::shadowMargin + 4, 0);
    column->addWidget(itemsTitle);

    m_table = new FigureTable({tx("item"), tx("qty"), tx("cost"), tx("total")});
    m_table->setFirstColumnWidth(150, true);
    m_table->setColumnSpacing(24);
    m_table->setInsets(QMargins(18, 14, 18, 14));
    for (const BillLine& line : d.lines)
        // Quantities as entered: 2.6 units stay 2.6, not a rounded 3.
        m_table->addRow({line.description(), quantityText(line.quantity()), CurrencyUtils::formatAmount(line.unitPrice()),
                         CurrencyUtils::formatAmount(line.lineTotal())});
    column->addWidget(m_table);

    // Totals, grouped by thousands as every bill screen writes money.
    m_totals.clear();
    const DocumentAmounts amounts = DocumentAmounts::of(bill);
    const std::tuple<const char*, double, SumStyle> sums[] = {
        {"subtotal", amounts.subtotal, SumStyle::Part}, {"tax", amounts.tax, SumStyle::Part}, {"total", amounts.total, SumStyle::Total}};
    for (const auto& [key, amount, style] : sums) {
        // The key doubles as the translation key of the label. Only the total passes a colour; the
        // other sums pass nullopt.
        TextLabel* line = sumLine(tx(key) + QStringLiteral(": ") + CurrencyUtils::format(bill.currency(), amount),
                                  QStringLiteral("billSum"), style,
                                  style == SumStyle::Total ? std::optional(AccentColors::purchases()) : std::nullopt);
        if (style == SumStyle::Total) line->setPixelSize(18);
        m_totals.append(line);
        column->addWidget(line);
    }

    // Cleared first so that payButton() returns null for a paid bill. Any status other than the
    // exact text "paid" gets the button, a partly paid bill included.
    m_pay = nullptr;
    if (bill.status() != QLatin1String("paid")) {
        m_pay = new ColorButton(tx("mark_as_paid"), AccentColors::paid());
        m_pay->setObjectName(QStringLiteral("markAsPaidButton"));
        connect(m_pay, &QAbstractButton::clicked, this, [this] { openPaymentDialog(); });
        column->addSpacing(8);
        column->addWidget(m_pay);
    }
}

QList<QStringList> BillDetailScreen::tableRows() const { return m_table ? m_table->rows() : QList<QStringList>(); }

QStringList BillDetailScreen::totalTexts() const {
    QStringList texts;
    for (const auto& l : m_totals)
        if (l) texts << l->fullText();
    return texts;
}

QCoro::Task<> BillDetailScreen::openPaymentDialog() {
    // Nothing to pay yet, an opening already waiting for its data, or a dialog still on show: each
    // would lead to a missing bill or a second dialog. m_opening covers the time before m_dialog
    // exists.
    if (!m_detail || m_opening || (m_dialog && m_dialog->isVisible())) co_return;
    m_opening = true;
    QPointer<BillDetailScreen> self(this);
    CellContainer* cells = &m_cells;
    // Copied because a reload during the waits below may replace or clear m_detail.
    const Bill bill = m_detail->bill;
    QList<BankAccount> banks;
    QString failure;
    try {
        const Company company = co_await currentCompanyFuture(*cells);
        banks = co_await cellFuture(*cells, bankAccountsStreamProvider(company.id()));
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // Must come before any use of a member: the screen can be deleted while the coroutine waits,
    // and self is then null.
    if (!self) co_return;
    // Reset ahead of the early returns below, so that after a failure or an empty bank list the
    // button works again.
    m_opening = false;
    if (!failure.isEmpty()) {
        SnackBar::show(this, tx("error") + QStringLiteral(": ") + failure, SnackBar::Kind::Error);
        co_return;
    }
    if (banks.isEmpty()) {
        SnackBar::show(this, tx("please_add_bank_account_first"));
        co_return;
    }
    // The user may have moved to another page during the wait; a payment dialog must not appear
    // over that one.
    if (!m_cells.read(routerProvider)->isShowing(this)) co_return;
    m_dialog = new BillPaymentDialog(m_cells, bill, banks, this);
    // The invalidated provider delivers the bill with its new status to onDetail through the
    // listener set in the constructor.
    connect(m_dialog, &BillPaymentDialog::paid, this, [this] { m_cells.invalidate(billDetailProvider(m_id)); });
    m_dialog->open();
}

}  // namespace kesto
