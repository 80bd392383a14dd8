/*
 * Shows one bank account as a page: a back bar with a withdraw button, a card with the balance,
 * and a scrolling table of the account's statement lines. Data comes in two stages: the account's
 * detail fills the card, and once the page content is showing, the screen starts listening for the
 * transactions, which go through onTransactions() into the table's model. Two nested AsyncViews
 * hold the busy, error and empty states, the outer for the account and the inner for the
 * statement. Changes of language or theme go through retranslate(), which sets texts, fonts,
 * colours and column widths again and rebuilds the card from the last detail kept.
 */
#include "features/banking/screens/bank_account_detail_screen.h"

#include "core/localization/app_localization.h"
#include "core/localization/bidi_text.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/currency_utils.h"
#include "features/banking/data/banking_providers.h"
#include "features/banking/widgets/bank_card.h"
#include "features/banking/widgets/bank_logo_view.h"
#include "features/banking/widgets/banking_parts.h"
#include "core/theme/neumorphic_box.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/screen_header.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace kesto {

namespace {

// The statement's description is at most this wide.
constexpr int descriptionWidth = 150;

// Rounds halves away from zero, so 2.5 gives "3". A small negative such as -0.4 rounds to minus
// zero, which would print as "-0"; it compares equal to 0 and is swapped for a plain 0.0.
QString wholeNumber(double value) {
    const double rounded = std::round(value);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

// The red "money out" action: a tray with an arrow leaving it, and its words beside it.
class OutboxButton : public QToolButton {
public:
    // The object name is what retranslate() finds the button by. Text and width are missing until
    // setLabel() is called.
    explicit OutboxButton(QWidget* parent) : QToolButton(parent) {
        setFixedHeight(40);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("withdrawButton"));
    }
    // The width is fixed from the bold text: 40 for the icon's side, the text, and 14 at the end.
    // A text 100 wide makes a button 154 wide. The font is set on the widget as well, so that
    // paintEvent() draws with the one measured here.
    void setLabel(const QString& text) {
        setText(text);
        setAccessibleName(text);
        QFont f = NeumorphicTheme::font();
        f.setPixelSize(14);
        f.setBold(true);
        setFont(f);
        setFixedWidth(40 + QFontMetrics(f).horizontalAdvance(text) + 14);
        update();
    }

protected:
    // Draws the whole button itself without calling QToolButton, so the hover, pressed and focus
    // looks have to come from here too.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor red = NeumorphicTheme::danger();
        // Keyboard focus gets the same faint tint as the mouse, and a press gets a stronger one.
        if (underMouse() || isDown() || hasFocus()) {
            QColor hover = red;
            hover.setAlpha(isDown() ? 50 : 26);
            p.setPen(Qt::NoPen);
            p.setBrush(hover);
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 18, 18);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        p.setPen(red);
        p.setFont(font());
        // The words keep clear of the 40 pixels on the icon's side. At a width of 154 they span 40
        // to 144 left to right, and 10 to 114 right to left.
        const QRect words = rtl ? QRect(10, 0, width() - 50, height()) : QRect(40, 0, width() - 50, height());
        // The side is already chosen by direction; without AlignAbsolute Qt would mirror it a
        // second time in a right-to-left layout.
        p.drawText(words, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
        // The icon is drawn in a 24 by 24 square, centred in the height of 40 and 8 from the
        // button's leading edge. The shift moves all later drawing, so the words have to be
        // painted before it.
        p.translate(rtl ? width() - 32 : 8, 8);
        p.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPolygonF tray;
        tray << QPointF(3, 14) << QPointF(3, 21) << QPointF(21, 21) << QPointF(21, 14);
        p.drawPolyline(tray);
        QPolygonF notch;
        notch << QPointF(3, 14) << QPointF(8, 14) << QPointF(9.5, 17) << QPointF(14.5, 17) << QPointF(16, 14) << QPointF(21, 14);
        p.drawPolyline(notch);
        p.drawLine(QPointF(12, 13), QPointF(12, 3));
        p.drawLine(QPointF(12, 3), QPointF(8, 7));
        p.drawLine(QPointF(12, 3), QPointF(16, 7));
    }
};

// Draws signed figures left to right in every language, so "+100" never turns into "100+".
class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The direction is set after the base class has filled the option, and touches just this
    // cell's drawing, not the table's layout.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->direction = Qt::LeftToRight;
    }
};

// The description cut at its column's width with the "..." at the text's own end: an English
// line in an Arabic page is cut at its right.
class DescriptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Shortens the text before the style sees it. The room is the style's text rectangle less the
    // margin it keeps on both sides when drawing: with a focus margin of 2, that is 2 * (2 + 1) =
    // 6 pixels.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QWidget* view = option->widget;
        QStyle* style = view ? view->style() : QApplication::style();
        const int room = style->subElementRect(QStyle::SE_ItemViewItemText, option, view).width() -
                         2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        option->text = elidedInOwnDirection(option->text, option->fontMetrics, room);
        // The text already fits; a second cut by the style could put the dots at the wrong end.
        option->textElideMode = Qt::ElideNone;
    }
};

// The statement scrolls from the keyboard as a page does: arrows, Page Up/Down, Home and End.
// Its rows are not selectable, so the keys move the view, not a current cell.
class StatementTable : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Handled keys act on the scroll bars directly and are accepted, so they don't travel on to
    // the parent widget. Other keys go to QTableView, which decides for itself whether to accept
    // them.
    void keyPressEvent(QKeyEvent* event) override {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QScrollBar* v = verticalScrollBar();
        QScrollBar* h = horizontalScrollBar();
        switch (event->key()) {
        case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case Qt::Key_Home: v->triggerAction(QAbstractSlider::SliderToMinimum); break;
        case Qt::Key_End: v->triggerAction(QAbstractSlider::SliderToMaximum); break;
        // Right to left, the table's far left is the end of its scroll bar.
        case Qt::Key_Left: h->triggerAction(rtl ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub); break;
        case Qt::Key_Right: h->triggerAction(rtl ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd); break;
        default: QTableView::keyPressEvent(event); return;
        }
        event->accept();
    }
};

}  // namespace

// The statement lines, in the stream's order (newest first).
class BankStatementModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the whole statement. The swap has to stay between the two reset calls, so that the
    // view drops its old indexes and asks for the row count again.
    void setRows(QList<BankTransaction> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // Sends no signal, so the caller has to repaint the table, as retranslate() does.
    void setFont(const QFont& font) { m_font = font; }

    // A flat table: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }

    // Titles are translated on each request and not stored, so after a language change it is
    // enough to make the header ask again. The key array has to keep as many entries as
    // columnCount() reports.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal) return {};
        if (role == Qt::DisplayRole) {
            static const char* keys[] = {"date", "description", "amount", "balance"};
            return tx(keys[section]);
        }
        // The header does not mirror its alignment in right-to-left languages; the cells do.
        if (role == Qt::TextAlignmentRole) return int(((section >= 2) != isRTL() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    }

    // Needs an index within the current rows. A credit above zero makes the line money out, and
    // that one test picks the sign, the figure and the colour together: a credit of 250 shows
    // "-250" in the danger colour, a debit of 100 "+100" in the success colour.
    QVariant data(const QModelIndex& index, int role) const override {
        const BankTransaction& t = m_rows.at(index.row());
        const bool out = t.credit() > 0;
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            // Drops the first five characters: "2024-03-15" shows as "03-15".
            case 0: return t.transactionDate().mid(5);
            // The whole text: the view cuts it at the column's width.
            case 1: return t.description().simplified();
            case 2: return out ? QStringLiteral("-") + wholeNumber(t.credit()) : QStringLiteral("+") + wholeNumber(t.debit());
            case 3: return wholeNumber(t.balance());
            }
            return {};
        case Qt::ToolTipRole:
            // The description's cell may be cut, so its tooltip carries the text in full, with its
            // own line breaks and spacing.
            return index.column() == 1 ? QVariant(t.description()) : QVariant();
        case Qt::ForegroundRole:
            if (index.column() == 2) {
                if (out) return NeumorphicTheme::danger();
                return NeumorphicTheme::success();
            }
            return {};
        case Qt::FontRole:
            if (index.column() == 2) {
                QFont bold = m_font;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::TextAlignmentRole:
            // Figures are drawn left to right (see NumberDelegate), so their end side is given as is.
            if (index.column() >= 2) return int((isRTL() ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            // Date and description keep the table's direction, so the style mirrors this to the
            // right in right-to-left languages.
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return {};
    }

private:
    QList<BankTransaction> m_rows;
    // The base for the bold amounts; retranslate() gives it the same font as the table.
    QFont m_font;
};

// Builds the widgets first, then calls retranslate() for their texts, and listens for the account
// last, because onDetail() uses the header slot, the model and both AsyncViews. The transactions
// are not asked for here.
BankAccountDetailScreen::BankAccountDetailScreen(CellContainer& cells, QString bankAccountId, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_id(std::move(bankAccountId)) {
    setObjectName(QStringLiteral("BankAccountDetailScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new ScreenHeader(this);
    m_bar->setBackVisible(true);
    connect(m_bar, &ScreenHeader::backClicked, this, [this] {
        // With no page to go back to, the back button leads to the banking page instead.
        const auto router = m_cells.read(routerProvider);
        if (router->canPop())
            router->pop();
        else
            router->go(QStringLiteral("/banking"));
    });
    auto* withdraw = new OutboxButton(m_bar);
    connect(withdraw, &QToolButton::clicked, this,
            [this] { m_cells.read(routerProvider)->push(QStringLiteral("/banking/withdraw/") + m_id); });
    m_bar->addAction(withdraw);
    column->addWidget(m_bar);

    auto* content = new QWidget(this);
    auto* centred = new QHBoxLayout(content);
    centred->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(content);
    // On a wider window the column stops at 960 and the layout centres it.
    inner->setMaximumWidth(960);
    centred->addWidget(inner);
    auto* v = new QVBoxLayout(inner);
    // The boxes sit closer to the edge by their shadow margin. The heading adds that margin back
    // as its own, so its text starts 24 from the edge.
    const int side = 24 - NeumorphicBox::shadowMargin;
    v->setContentsMargins(side, 0, side, 8);
    v->setSpacing(0);
    // Keeps the card's place above the heading, since renderHeader() deletes the card and adds a
    // new one each time.
    m_headerSlot = new QVBoxLayout;
    v->addLayout(m_headerSlot);
    m_heading = new TextLabel({}, 18, QFont::Bold, TextLabel::Tone::Primary, inner);
    m_heading->setObjectName(QStringLiteral("transactionHistoryHeading"));
    m_heading->setContentsMargins(NeumorphicBox::shadowMargin, 6, NeumorphicBox::shadowMargin, 2);
    v->addWidget(m_heading);

    m_model = new BankStatementModel(this);
    m_table = new StatementTable;
    m_table->setObjectName(QStringLiteral("statementTable"));
    m_table->setModel(m_model);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::StrongFocus);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(44);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setMinimumSectionSize(90);
    // A view does not take ownership of its delegates, so the table is made their parent. The date
    // column keeps the default delegate.
    m_table->setItemDelegateForColumn(1, new DescriptionDelegate(m_table));
    m_table->setItemDelegateForColumn(2, new NumberDelegate(m_table));
    m_table->setItemDelegateForColumn(3, new NumberDelegate(m_table));
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The balance takes what the capped description leaves.
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Scrolling by pixel lets the view stop partway through a row or column instead of jumping a
    // whole one.
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* tableBox = new NeumorphicBox(m_table);
    tableBox->setInsets({6, 6, 6, 6});
    m_statement = new AsyncView(tableBox, std::nullopt, inner);
    v->addWidget(m_statement, 1);

    m_body = new AsyncView(content, std::nullopt, this);
    column->addWidget(m_body, 1);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &BankAccountDetailScreen::retranslate);
    cells.listen(themeModeProvider, this, [this](bool) { retranslate(); });
    retranslate();
    m_body->showBusy();
    cells.listen(bankAccountDetailProvider(m_id), this, [this](const auto& detail) { onDetail(detail); }, true);
}

// The statement's view lies inside the outer view's content, so a message of the outer one takes
// precedence.
QString BankAccountDetailScreen::messageShown() const {
    const QString outer = m_body->message();
    return outer.isEmpty() ? m_statement->message() : outer;
}

// Empty until the first detail has arrived and renderHeader() has built a card. The label is found
// by the name given to it there.
QString BankAccountDetailScreen::headerBalanceText() const {
    auto* label = m_header ? m_header->findChild<QLabel*>(QStringLiteral("headerBalance")) : nullptr;
    return label ? label->text() : QString();
}

// Safe to repeat: it sets values afresh and adds no widgets except the card, which replaces the
// previous one. The constructor calls it once, before there is a detail.
void BankAccountDetailScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_bar->setTitle(tx("bank_statement"));
    // OutboxButton has no Q_OBJECT of its own, so it is looked up as a QToolButton by name and
    // cast down. The cast holds as long as no other tool button in the bar carries that name.
    auto* withdraw = static_cast<OutboxButton*>(m_bar->findChild<QToolButton*>(QStringLiteral("withdrawButton")));
    withdraw->setToolTip(tx("withdraw_funds"));
    withdraw->setLabel(tx("withdraw_funds"));
    m_heading->setText(tx("transaction_history"));
    m_statement->setEmptyText(tx("no_transactions"));

    const auto& c = NeumorphicTheme::colors();
    QColor tint = c.textSecondary;
    tint.setAlpha(NeumorphicTheme::isDark() ? 40 : 34);
    QColor line = c.textSecondary;
    line.setAlpha(40);
    // The focus border is there all the time but transparent, so gaining focus does not shift the
    // table's content. Colours with transparency are written as HexArgb because a plain name()
    // drops the alpha.
    m_table->setStyleSheet(QStringLiteral("QTableView { background: transparent; border: 2px solid transparent; border-radius: 12px;"
                                          " color: %1; }"
                                          "QTableView:focus { border-color: %4; }"
                                          "QTableView::item { padding: 0 14px; border-bottom: 1px solid %3; }"
                                          "QHeaderView { background: transparent; }"
                                          "QHeaderView::section { background: %2; color: %1; border: none; padding: 10px 14px;"
                                          " font-weight: 600; }"
                                          "QHeaderView::section:first { border-top-left-radius: 10px; }"
                                          "QHeaderView::section:last { border-top-right-radius: 10px; }")
                               .arg(c.textPrimary.name(), tint.name(QColor::HexArgb), line.name(QColor::HexArgb),
                                    NeumorphicTheme::withAlpha(c.brand, 0.6).name(QColor::HexArgb)));
    QFont font = NeumorphicTheme::font();
    m_table->setFont(font);
    m_model->setFont(font);
    m_table->setColumnWidth(0, 110);
    m_table->setColumnWidth(1, descriptionWidth + 2 * 14);  // the text, and its cell's padding
    m_table->setColumnWidth(2, 140);
    m_table->setColumnWidth(3, 140);
    // The titles change with the language without the model knowing, so the signal is sent on its
    // behalf to make the header fetch them again.
    emit m_model->headerDataChanged(Qt::Horizontal, 0, 3);
    m_table->viewport()->update();
    renderHeader();
}

// Runs for each new state of the account. An error leaves the last good detail in m_detail, so a
// later retranslate() can still rebuild the card.
void BankAccountDetailScreen::onDetail(const AsyncValue<BankAccountWithBalance>& detail) {
    if (!detail.hasError() && detail.hasValue()) {
        m_detail = detail.value();
        renderHeader();
    }
    m_body->show(detail);
    // An account that fails to load never gets as far as asking for its statement.
    if (!m_body->isShowingContent()) return;
    // Later details come through here too; without the flag each would add another listener for
    // the same transactions.
    if (m_watchingTransactions) return;
    m_watchingTransactions = true;
    m_statement->showBusy();
    m_cells.listen(bankTransactionsProvider(m_id), this, [this](const auto& rows) { onTransactions(rows); }, true);
}

// The rows go into the model before the view is switched, so the table is up to date when it
// appears. An error leaves the earlier rows in the model, and an empty list makes the view show
// its empty text.
void BankAccountDetailScreen::onTransactions(const AsyncValue<QList<BankTransaction>>& rows) {
    if (!rows.hasError() && rows.hasValue()) m_model->setRows(rows.value());
    m_statement->show(rows, [](const QList<BankTransaction>& lines) { return lines.isEmpty(); });
}

// Builds the card anew, since its texts and colours are fixed when it is made. Does nothing before
// the first detail. Deleting the old box also takes it out of the layout, so the slot holds one
// card at a time.
void BankAccountDetailScreen::renderHeader() {
    if (!m_detail) return;
    delete m_header;
    const BankAccount& a = m_detail->account;
    // The header writes the account's own currency without grouping.
    const BankCardBody card = bankCardBody({m_detail->logoUrl, a.bankName(),
                                            a.accountName() + QStringLiteral(" (") + bankTypeText(a.accountType()) + QStringLiteral(")"),
                                            CurrencyUtils::formatPlain(a.currency(), m_detail->balance)},
                                           BankCardSize::StatementHeader);
    card.balance->setObjectName(QStringLiteral("headerBalance"));
    card.balance->setColor(QColor(bankBlue));
    auto* box = new NeumorphicBox(card.body);
    box->setInsets({22, 20, 22, 20});
    m_header = box;
    m_headerSlot->addWidget(box);
}

// The colour is read at each paint, so no stored copy can go stale when the theme changes.
void BankAccountDetailScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
