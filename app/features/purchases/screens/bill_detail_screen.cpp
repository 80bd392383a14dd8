#include "features/purchases/screens/bill_detail_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/cell_future.h"
#include "features/auth/data/current_company.h"
#include "core/theme/accent_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "core/utils/document_amounts.h"
#include "features/banking/data/banking_providers.h"
#include "features/purchases/data/bill_texts.h"
#include "features/purchases/screens/bill_payment_dialog.h"
#include "features/purchases/widgets/bill_status.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kesto {

namespace {

// A rounded label on a tint of its own colour.
class StatusChip : public TextLabel {
public:
    StatusChip(const QString& text, const QColor& color, QWidget* parent) : TextLabel(text, 12, QFont::Bold, Tone::Primary, parent) {
        setColor(color);
        setContentsMargins(12, 4, 12, 4);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = color();
        fill.setAlphaF(0.1);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.end();
        TextLabel::paintEvent(event);
    }
};

QString money(const QString& currency, double amount) { return CurrencyUtils::format(currency, amount); }

}  // namespace

BillDetailScreen::BillDetailScreen(CellContainer& cells, QString billId, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_id(std::move(billId)) {
    setObjectName(QStringLiteral("BillDetailScreen"));
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(true);
    connect(m_header, &ScreenHeader::backClicked, this, &BillDetailScreen::leave);

    auto* page = new QWidget;
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(16, 4, 16, 24);
    m_column->setSpacing(10);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    m_body = new StateStack(DesktopShell::formBody(scroll));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(m_body, 1);

    m_body->showBusy();
    m_cells.listen(billDetailProvider(m_id), this, [this](const auto&) { onDetail(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &BillDetailScreen::retranslate);
    retranslate();
}

QString BillDetailScreen::messageShown() const { return m_body->message(); }
bool BillDetailScreen::showsContent() const { return m_body->isShowingContent(); }
QString BillDetailScreen::statusText() const { return m_status ? m_status->fullText() : QString(); }

void BillDetailScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("bill_details"));
    onDetail();
}

void BillDetailScreen::onDetail() {
    const auto value = m_cells.read(billDetailProvider(m_id));
    if (value.hasError()) {
        m_body->showMessage(tx("error") + QStringLiteral(": ") + failureText(value.error()));
        return;
    }
    if (value.isLoading() || !value.hasValue()) {
        m_body->showBusy();
        return;
    }
    m_detail = value.value();
    render(*m_detail);
    m_body->showContent();
}

void BillDetailScreen::render(const BillDetail& d) {
    delete m_content;
    m_totals.clear();
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const Bill& bill = d.bill;

    // Header card.
    auto* head = new QWidget;
    auto* headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    auto* number = new TextLabel(bill.billNumber(), 22, QFont::Bold, TextLabel::Tone::Primary, head);
    number->setObjectName(QStringLiteral("billNumber"));
    titleRow->addWidget(number, 1);
    m_status = new StatusChip(billStatusLabel(bill.status()), billStatusColor(bill.status()), head);
    m_status->setObjectName(QStringLiteral("billStatus"));
    titleRow->addWidget(m_status);
    headColumn->addLayout(titleRow);
    headColumn->addWidget(new Divider(head));
    const std::pair<const char*, QString> facts[] = {
        {"supplier", d.supplier.name()}, {"bill_date", bill.billDate()}, {"due_date", bill.dueDate()}};
    for (const auto& [key, text] : facts) {
        auto* row = new QHBoxLayout;
        row->addWidget(new TextLabel(tx(key), 14, QFont::Normal, TextLabel::Tone::Secondary, head));
        row->addStretch(1);
        auto* value = new TextLabel(text, 14, QFont::Bold, TextLabel::Tone::Primary, head);
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(value);
        headColumn->addLayout(row);
    }
    auto* headCard = new NeumorphicBox(head);
    headCard->setInsets(QMargins(20, 18, 20, 18));
    column->addWidget(headCard);

    auto* itemsTitle = new TextLabel(tx("items"), 18, QFont::Bold, TextLabel::Tone::Primary, m_content);
    itemsTitle->setContentsMargins(NeumorphicBox::shadowMargin + 4, 6, NeumorphicBox::shadowMargin + 4, 0);
    column->addWidget(itemsTitle);

    // Items table, scrolling sideways when narrow.
    auto* table = new QWidget;
    m_table = new QGridLayout(table);
    m_table->setContentsMargins(0, 0, 0, 0);
    m_table->setHorizontalSpacing(24);
    m_table->setVerticalSpacing(10);
    const char* headings[] = {"item", "qty", "cost", "total"};
    for (int c = 0; c < 4; ++c) {
        auto* h = new TextLabel(tx(headings[c]), 13, QFont::Bold, TextLabel::Tone::Secondary, table);
        h->setAlignment((c == 0 ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter);
        m_table->addWidget(h, 0, c);
    }
    int r = 1;
    for (const BillLine& line : d.lines) {
        // Quantities as entered: 2.6 units stay 2.6, not a rounded 3.
        const QString texts[] = {line.description(), quantityText(line.quantity()), CurrencyUtils::formatAmount(line.unitPrice()),
                                 CurrencyUtils::formatAmount(line.lineTotal())};
        for (int c = 0; c < 4; ++c) {
            auto* cell = new TextLabel(texts[c], 14, c == 3 ? QFont::Bold : QFont::Normal, TextLabel::Tone::Primary, table);
            cell->setObjectName(QStringLiteral("tableCell"));
            if (c == 0) {
                cell->setElided(true);
                cell->setFixedWidth(150);
            }
            cell->setAlignment((c == 0 ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter);
            m_table->addWidget(cell, r, c);
        }
        ++r;
    }
    m_table->setColumnStretch(0, 1);
    auto* sideways = new QScrollArea;
    sideways->setWidgetResizable(true);
    sideways->setFrameShape(QFrame::NoFrame);
    sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideways->setWidget(table);
    sideways->setMinimumHeight(table->sizeHint().height() + 4);
    auto* tableCard = new NeumorphicBox(sideways);
    tableCard->setInsets(QMargins(18, 14, 18, 14));
    column->addWidget(tableCard);

    // Totals, right-aligned.
    const DocumentAmounts amounts = DocumentAmounts::of(bill);
    const std::tuple<const char*, double, bool> sums[] = {
        {"subtotal", amounts.subtotal, false}, {"tax", amounts.tax, false}, {"total", amounts.total, true}};
    for (const auto& [key, amount, strong] : sums) {
        auto* line = new TextLabel(tx(key) + QStringLiteral(": ") + money(bill.currency(), amount), strong ? 18 : 14,
                                   strong ? QFont::Bold : QFont::Normal, TextLabel::Tone::Primary, m_content);
        line->setObjectName(QStringLiteral("billSum"));
        line->setContentsMargins(NeumorphicBox::shadowMargin + 4, 0, NeumorphicBox::shadowMargin + 4, 0);
        if (strong) line->setColor(AccentColors::purchases());
        line->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        m_totals.append(line);
        column->addWidget(line);
    }

    m_pay = nullptr;
    if (bill.status() != QLatin1String("paid")) {
        m_pay = new ColorButton(tx("mark_as_paid"), AccentColors::paid(), m_content);
        m_pay->setObjectName(QStringLiteral("markAsPaidButton"));
        connect(m_pay, &QAbstractButton::clicked, this, [this] { openPaymentDialog(); });
        column->addSpacing(8);
        column->addWidget(m_pay);
    }
    column->addStretch(1);
    m_column->addWidget(m_content);
}

QList<QStringList> BillDetailScreen::tableRows() const {
    QList<QStringList> rows;
    if (!m_table) return rows;
    for (int r = 1; r < m_table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < 4; ++c)
            if (QLayoutItem* item = m_table->itemAtPosition(r, c))
                row << static_cast<TextLabel*>(item->widget())->fullText();
        if (!row.isEmpty()) rows << row;
    }
    return rows;
}

QStringList BillDetailScreen::totalTexts() const {
    QStringList texts;
    for (const TextLabel* l : m_totals) texts << l->fullText();
    return texts;
}

QCoro::Task<> BillDetailScreen::openPaymentDialog() {
    if (!m_detail || m_opening || (m_dialog && m_dialog->isVisible())) co_return;
    m_opening = true;
    QPointer<BillDetailScreen> self(this);
    CellContainer* cells = &m_cells;
    const Bill bill = m_detail->bill;
    QList<BankAccount> banks;
    QString failure;
    try {
        const Company company = co_await currentCompanyFuture(*cells);
        banks = co_await cellFuture(*cells, bankAccountsStreamProvider(company.id()));
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self) co_return;
    m_opening = false;
    if (!failure.isEmpty()) {
        SnackBar::show(this, tx("error") + QStringLiteral(": ") + failure, SnackBar::Kind::Error);
        co_return;
    }
    if (banks.isEmpty()) {
        SnackBar::show(this, tx("please_add_bank_account_first"));
        co_return;
    }
    if (!m_cells.read(routerProvider)->isShowing(this)) co_return;
    m_dialog = new BillPaymentDialog(m_cells, bill, banks, this);
    connect(m_dialog, &BillPaymentDialog::paid, this, [this] { m_cells.invalidate(billDetailProvider(m_id)); });
    m_dialog->open();
}

void BillDetailScreen::leave() {
    const auto router = m_cells.read(routerProvider);
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/purchases"));
}

void BillDetailScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace kesto
