/*
 * Keeps one set of widgets and refills it as data arrives. Two listeners drive it: a company event
 * picks one of four stacked pages and, when there is a company, replaces the logo badge, makes the
 * bar chart anew if id or currency changed, and refreshes the summary; a profit and loss event
 * refreshes the summary alone. The summary card has its own stack of three pages and takes its
 * currency from m_company, so it stays idle until a company is known. Language and palette changes
 * run over the same widgets again, while the module tiles push their routes by themselves.
 */
#include "features/dashboard/screens/dashboard_screen.h"

#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/state/startup_gate.h"
#include "features/auth/data/current_company.h"
#include "core/theme/money_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "features/auth/data/account_providers.h"
#include "features/dashboard/widgets/dashboard_bar_chart.h"
#include "features/reports/data/reports_providers.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/layout_room.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {
namespace {

// Widest the page content gets, in pixels; a broader window leaves the rest as margin. A viewport
// of 1400 less 24 on each side offers 1352, so 312 stay empty.
constexpr int pageMaxWidth = 1040;

// The round badge of the header: the business logo clipped to a circle, else a storefront.
class LogoBadge : public QWidget {
public:
    // A null pixmap is a valid argument and selects the storefront. The size equals the header's
    // placeholder, so swapping one for the other moves nothing.
    LogoBadge(const QPixmap& logo, QWidget* parent) : QWidget(parent), m_logo(logo) { setFixedSize(56, 56); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // One pixel stays free on each side so the smoothed rim is not cut off: 56 gives a circle
        // of 54.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath circle;
        circle.addEllipse(r);
        if (!m_logo.isNull()) {
            p.setClipPath(circle);
            // The logo is scaled until its shorter side fills the circle, and the middle of the
            // longer side is shown. A 200 by 100 logo becomes 108 by 54, and the source rectangle
            // starts at x = (108 - 54) / 2 = 27, y = 0.
            const QPixmap cover = m_logo.scaled(r.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawPixmap(r.topLeft(), cover, QRectF((cover.width() - r.width()) / 2, (cover.height() - r.height()) / 2, r.width(), r.height()));
            return;
        }
        QColor fill = moneyColors::brand();
        // The tint is twice as strong on a dark theme, where a faint one would hardly stand out
        // from the background.
        fill.setAlphaF(NeumorphicTheme::isDark() ? 0.25f : 0.12f);
        p.fillPath(circle, fill);
        paintAppIcon(p, AppIcon::Storefront, r.adjusted(14, 14, -14, -14), moneyColors::brand(), 2.0);
    }

private:
    QPixmap m_logo;
};

// One module tile: a raised surface with the icon over the title; a click, Enter or Space
// pushes its route.
// A module's glyph over its name, the glyph painted by the face itself (a widget fewer on each
// of the dashboard's tiles).
class ModuleFace : public QWidget {
public:
    // Serves both the room reserved in the column and the icon painted into it, so the two stay
    // the same size.
    static constexpr QSize glyph{36, 36};
    explicit ModuleFace(AppIcon icon) : m_icon(icon) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addStretch(1);
        // A layout item, not a widget: it holds the glyph's place above the title. The layout owns
        // it, and the pointer is kept only to ask for its geometry when painting.
        m_glyphRoom = new LayoutRoom(glyph.width(), glyph.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
        column->addItem(m_glyphRoom);
        m_title = new TextLabel({}, 14, QFont::DemiBold, TextLabel::Tone::Primary, this);
        m_title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_title->setElided(true);
        column->addWidget(m_title);
        column->addStretch(1);
    }
    TextLabel* title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Read at paint time because the layout moves the room whenever the tile is resized.
        paintAppIcon(p, m_icon, QRectF(LayoutRoom::centred(m_glyphRoom->geometry(), glyph)), moneyColors::brand(), 2.0);
    }

private:
    AppIcon m_icon;
    LayoutRoom* m_glyphRoom;
    TextLabel* m_title;
};

// A module's tile: its raised box is the tile itself (no frame around it).
class ModuleTile : public NeumorphicBox {
public:
    // The key has two uses: it is looked up for the title and it forms the object name, for
    // example moduleTile_customers, which therefore stays the same in every language.
    ModuleTile(AppIcon icon, QString key, QString route, CellContainer& cells, QWidget* parent)
        : NeumorphicBox(new ModuleFace(icon), parent), m_key(std::move(key)), m_route(std::move(route)), m_cells(cells) {
        setObjectName(QStringLiteral("moduleTile_") + m_key);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setRadius(18);
        setInsets({8, 8, 8, 8});
        retranslate();
    }
    void retranslate() {
        // The cast holds because the constructor hands the base a ModuleFace; putting another
        // child into the box would break it.
        static_cast<ModuleFace*>(child())->title()->setText(tx(m_key));
        setAccessibleName(tx(m_key));
    }
    QString route() const { return m_route; }
    void open() { m_cells.read(routerProvider)->push(m_route); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press that is dragged off the tile and released outside opens nothing.
        if (rect().contains(event->position().toPoint())) open();
    }
    // The press is not ignored, so Qt sends the matching release to this tile even when the
    // pointer has left it; hence the position test on release.
    void mousePressEvent(QMouseEvent*) override { setPressed(true); }
    void leaveEvent(QEvent*) override { setPressed(false); }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            open();
            return;
        }
        NeumorphicBox::keyPressEvent(event);
    }
    // Keyboard focus shows as a face 4 percent brighter than the theme's background.
    void focusInEvent(QFocusEvent*) override { setColor(NeumorphicTheme::colors().background.lighter(104)); }
    void focusOutEvent(QFocusEvent*) override { setColor(std::nullopt); }

private:
    QString m_key;
    QString m_route;
    CellContainer& m_cells;
};

// Four columns, tiles 1.25 times as wide as high, 20 apart (the shadow bands of the surfaces
// count into that gap).
class ModuleGrid : public QWidget {
public:
    static constexpr int columns = 4;
    static constexpr int gap = 20;
    explicit ModuleGrid(QWidget* parent) : QWidget(parent) {}
    // The order of the calls is the order in the grid, filled row by row from the leading side.
    void addTile(QWidget* tile) {
        tile->setParent(this);
        m_tiles.append(tile);
        relayout();
    }
    // The width of 600 is only a nominal one; the height that goes with it comes from the same
    // formula as the real layout.
    QSize sizeHint() const override { return {600, heightFor(600)}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return heightFor(w); }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }

private:
    // Height needed at a given width. Neighbouring tiles' shadow bands add up to inner, so tiles
    // stand gap - inner apart and the visible faces 20. If inner were 20, a width of 600 would
    // give tiles of 150 with faces of 130 by 104, tile heights of 124, and 372 for the three rows
    // of ten tiles.
    int heightFor(int width) const {
        // Rounds up, so a partly filled row counts: (10 + 3) / 4 = 3.
        const int rows = int((m_tiles.size() + columns - 1) / columns);
        const int inner = 2 * NeumorphicBox::shadowMargin;
        const double tileWidth = (width - (columns - 1) * (gap - inner)) / double(columns);
        // The ratio applies to the visible face alone, so the shadow bands are taken off before
        // the division and added back after it.
        const double tileHeight = (tileWidth - inner) / 1.25 + inner;
        // Without tiles the gap term would count minus one gap, hence the separate zero.
        return rows == 0 ? 0 : int(rows * tileHeight + (rows - 1) * (gap - inner));
    }
    // Places the tiles by hand with the arithmetic of heightFor; the two must change together, or
    // the last row is cut off or leaves a hole.
    void relayout() {
        const int inner = 2 * NeumorphicBox::shadowMargin;
        const double tileWidth = (width() - (columns - 1) * (gap - inner)) / double(columns);
        const double tileHeight = (tileWidth - inner) / 1.25 + inner;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < m_tiles.size(); ++i) {
            const int row = i / columns, col = i % columns;
            // Right to left mirrors the columns: the first tile of a row goes to column 3, the
            // fourth to column 0.
            const int visualCol = rtl ? columns - 1 - col : col;
            m_tiles[i]->setGeometry(int(visualCol * (tileWidth + gap - inner)), int(row * (tileHeight + gap - inner)),
                                    int(tileWidth), int(tileHeight));
        }
        const int h = heightFor(width());
        // The minimum height makes the surrounding scroll page give the grid all its rows. It is
        // set only on a change, so a resize that keeps the width asks for no new layout.
        if (minimumHeight() != h) setMinimumHeight(h);
    }
    QList<QWidget*> m_tiles;
};

// Makes a rule one pixel thick without a colour. The caller has to add it to m_lines, since
// restyle() colours what it finds there.
QWidget* line(QWidget* parent, bool vertical) {
    auto* l = new QWidget(parent);
    if (vertical)
        l->setFixedWidth(1);
    else
        l->setFixedHeight(1);
    return l;
}

// Text of the span the figures cover. Month names and order are English whatever the language of
// the words before them.
QString periodText(const std::optional<ProfitLossReport>& report) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QDate from, to;
    if (report) {
        from = QDate::fromString(report->fromDate, Qt::ISODate);
        to = QDate::fromString(report->toDate, Qt::ISODate);
    }
    // One unreadable date is enough to replace both, so the span never mixes two sources. The
    // fallback runs from the first of the current month to today: on 15 March it reads Mar 1 to
    // Mar 15, with the year at the end.
    if (!from.isValid() || !to.isValid()) {
        to = Platform::clock().now().toLocalTime().date();
        from = QDate(to.year(), to.month(), 1);
    }
    return tx("dashboard_month_to_date") + QStringLiteral(" \u00B7 ") + english.toString(from, QStringLiteral("MMM d")) +
           QStringLiteral(" \u2013 ") + english.toString(to, QStringLiteral("MMM d, yyyy"));
}

}  // namespace

DashboardScreen::DashboardScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("DashboardScreen"));
    // onCompany() selects these pages by number, so the order in which they are added is part of
    // the contract.
    m_pages = new QStackedLayout(this);

    // 0: loading
    auto* loading = new QWidget(this);
    auto* loadingRow = new QVBoxLayout(loading);
    loadingRow->addWidget(new LoadingSpinner(loading), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    // 1: error
    auto* error = new QWidget(this);
    auto* errorRow = new QVBoxLayout(error);
    m_message = new TextLabel({}, 16, QFont::Normal, TextLabel::Tone::Primary, error);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    errorRow->addWidget(m_message, 0, Qt::AlignCenter);
    m_pages->addWidget(error);

    // 2: no company
    auto* none = new QWidget(this);
    auto* noneColumn = new QVBoxLayout(none);
    noneColumn->addStretch(1);
    auto* icon = new QWidget(none);
    icon->setFixedSize(80, 80);
    // The icon is a plain widget that eventFilter() paints for, recognising it by the object name
    // set next.
    icon->installEventFilter(this);
    icon->setObjectName(QStringLiteral("noCompanyIcon"));
    noneColumn->addWidget(icon, 0, Qt::AlignHCenter);
    m_noCompany = new TextLabel(QStringLiteral("No business found."), 18, QFont::Normal, TextLabel::Tone::Secondary, none);
    noneColumn->addWidget(m_noCompany, 0, Qt::AlignHCenter);
    noneColumn->addSpacing(16);
    m_reload = new ColorButton(QStringLiteral("Reload Business"), moneyColors::brand(), none);
    m_reload->setObjectName(QStringLiteral("reloadBusiness"));
    // Nothing is changed on the screen here; the outcome comes back through the listener on
    // currentCompanyProvider.
    connect(m_reload, &QAbstractButton::clicked, this, [this] {
        m_cells.invalidate(currentCompanyProvider);
        m_cells.invalidate(activeCompanyIdProvider);
    });
    noneColumn->addWidget(m_reload, 0, Qt::AlignHCenter);
    noneColumn->addStretch(1);
    m_pages->addWidget(none);

    // 3: the page of a company, in one scroll
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The host takes the viewport's width, which makes a horizontal bar needless, and it scrolls
    // in height only.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* host = new QWidget(scroll);
    auto* centred = new QHBoxLayout(host);
    centred->setContentsMargins(24, 16, 24, 24);
    m_content = new QWidget(host);
    m_content->setMaximumWidth(pageMaxWidth);
    centred->addWidget(m_content);
    scroll->setWidget(host);
    m_pages->addWidget(scroll);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Header
    auto* header = new QHBoxLayout;
    m_headerRow = header;
    auto* greeting = new QVBoxLayout;
    greeting->setSpacing(2);
    m_welcome = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Secondary, m_content);
    m_overview = new TextLabel({}, 26, QFont::Bold, TextLabel::Tone::Primary, m_content);
    greeting->addWidget(m_welcome);
    greeting->addWidget(m_overview);
    // The cards below carry a shadow band around their visible face. Indenting the header by the
    // same margin lines its text and badge up with those faces.
    header->addSpacing(NeumorphicBox::shadowMargin);
    header->addLayout(greeting, 1);
    m_badge = new QWidget(m_content);
    m_badge->setFixedSize(56, 56);
    header->addWidget(m_badge);
    header->addSpacing(NeumorphicBox::shadowMargin);
    column->addLayout(header);

    // Summary card
    auto* summaryBody = new QWidget;
    // Also chosen by number: 0 spinner, 1 error, 2 figures. onSummary() and summaryError() depend
    // on this order.
    m_summaryPages = new QStackedLayout(summaryBody);
    auto* summaryLoading = new QWidget;
    auto* sl = new QVBoxLayout(summaryLoading);
    sl->addWidget(new LoadingSpinner(summaryLoading), 0, Qt::AlignCenter);
    m_summaryPages->addWidget(summaryLoading);
    m_summaryError = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Primary);
    m_summaryError->setWordWrap(true);
    m_summaryPages->addWidget(m_summaryError);
    auto* figures = new QWidget;
    auto* fc = new QVBoxLayout(figures);
    fc->setContentsMargins(4, 4, 4, 4);
    fc->setSpacing(12);
    m_period = new TextLabel({}, 12, QFont::Normal, TextLabel::Tone::Secondary, figures);
    m_period->setObjectName(QStringLiteral("summaryPeriod"));
    fc->addWidget(m_period);
    auto* first = new QHBoxLayout;
    auto* salesColumn = new QVBoxLayout;
    m_salesCaption = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Secondary, figures);
    m_sales = new TextLabel({}, 20, QFont::Bold, TextLabel::Tone::Primary, figures);
    salesColumn->addWidget(m_salesCaption);
    salesColumn->addWidget(m_sales);
    auto* expensesColumn = new QVBoxLayout;
    m_expensesCaption = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Secondary, figures);
    m_expenses = new TextLabel({}, 20, QFont::Bold, TextLabel::Tone::Primary, figures);
    m_expensesCaption->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_expenses->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    expensesColumn->addWidget(m_expensesCaption);
    expensesColumn->addWidget(m_expenses);
    first->addLayout(salesColumn, 1);
    QWidget* separator = line(figures, true);
    separator->setFixedHeight(44);
    m_lines.append(separator);
    first->addWidget(separator);
    first->addLayout(expensesColumn, 1);
    fc->addLayout(first);
    QWidget* divider = line(figures, false);
    m_lines.append(divider);
    fc->addWidget(divider);
    auto* second = new QHBoxLayout;
    m_netCaption = new TextLabel({}, 16, QFont::Bold, TextLabel::Tone::Primary, figures);
    m_net = new TextLabel({}, 24, QFont::Bold, TextLabel::Tone::Primary, figures);
    m_net->setObjectName(QStringLiteral("netProfit"));
    second->addWidget(m_netCaption, 1);
    second->addWidget(m_net);
    fc->addLayout(second);
    m_summaryPages->addWidget(figures);
    auto* card = new NeumorphicBox(summaryBody, m_content);
    card->setObjectName(QStringLiteral("summaryCard"));
    card->setRadius(20);
    card->setInsets({20, 18, 20, 18});
    column->addWidget(card);

    // Chart (made per company)
    m_chartSlot = new QVBoxLayout;
    m_chartSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_chartSlot);

    // Tiles
    m_gridHeading = new TextLabel({}, 18, QFont::Bold, TextLabel::Tone::Primary, m_content);
    auto* headingRow = new QHBoxLayout;
    headingRow->addSpacing(NeumorphicBox::shadowMargin);
    headingRow->addWidget(m_gridHeading, 1);
    column->addLayout(headingRow);
    auto* grid = new ModuleGrid(m_content);
    // Each key is the translation key of the title, each route what the tile pushes when opened.
    // The order here is the grid order; with four columns the last row holds two tiles.
    const struct {
        const char* key;
        AppIcon icon;
        const char* route;
    } modules[] = {
        {"customers", AppIcon::People, "/customers"},  {"invoices", AppIcon::Document, "/invoices"},
        {"suppliers", AppIcon::Truck, "/suppliers"},   {"purchases", AppIcon::Cart, "/purchases"},
        {"expenses", AppIcon::Wallet, "/expenses"},    {"banking", AppIcon::Bank, "/banking"},
        {"inventory", AppIcon::Box, "/inventory"},     {"accounts", AppIcon::AccountTree, "/accounts"},
        {"reports", AppIcon::Chart, "/reports"},       {"taxes", AppIcon::Receipt, "/taxes"},
    };
    for (const auto& m : modules) {
        auto* tile = new ModuleTile(m.icon, QString::fromLatin1(m.key), QString::fromLatin1(m.route), cells, grid);
        grid->addTile(tile);
        m_tiles.append(tile);
    }
    column->addWidget(grid);
    // Takes up spare height in a tall window, so the sections above stay together at the top.
    column->addStretch(1);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &DashboardScreen::retranslate);
    retranslate();
    m_pages->setCurrentIndex(0);
    // Listening comes last, since the callbacks write to pages, labels and the chart slot built
    // above. The summary callback ignores its argument because onSummary() reads the provider
    // itself, which lets other callers use it too.
    cells.listen(currentCompanyProvider, this, [this](const auto& company) { onCompany(company); }, true);
    cells.listen(dashboardSummaryProvider, this, [this](const auto&) { onSummary(); }, true);
}

bool DashboardScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("noCompanyIcon")) {
        auto* w = static_cast<QWidget*>(watched);
        QPainter p(w);
        p.setRenderHint(QPainter::Antialiasing);
        paintAppIcon(p, AppIcon::Briefcase, QRectF(w->rect()), NeumorphicTheme::colors().textSecondary, 2.2);
        // Reporting the event as handled keeps the plain widget's own painting from running after
        // the icon is drawn.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DashboardScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

void DashboardScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) restyle();
}

// Sets every translated text again and the reading direction, which the child widgets inherit.
void DashboardScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_welcome->setText(tx("welcome"));
    m_overview->setText(tx("overview"));
    m_salesCaption->setText(tx("today_sales"));
    m_expensesCaption->setText(tx("today_expenses"));
    m_netCaption->setText(tx("net_profit"));
    m_gridHeading->setText(tx("dashboard"));
    for (QWidget* t : m_tiles) static_cast<ModuleTile*>(t)->retranslate();
    // The period and any failure message hold translated words, so they are built again from the
    // current summary.
    onSummary();
    // onSummary() calls this only when it shows figures, so it is repeated here for the other
    // cases, among them the call from the constructor, when no company is known yet.
    restyle();
}

// Reapplies the colours that were handed to widgets as values; those asked for while painting
// follow the theme by themselves.
void DashboardScreen::restyle() {
    QColor c = NeumorphicTheme::colors().textSecondary;
    c.setAlphaF(0.25f);
    // The style sheet needs the form with alpha in front: 0.25 becomes 40 in hex, giving #40 and
    // then the colour. The short form would draw the rules fully opaque.
    for (QWidget* l : m_lines) l->setStyleSheet(QStringLiteral("background: %1;").arg(c.name(QColor::HexArgb)));
    m_sales->setColor(moneyColors::income());
    m_expenses->setColor(moneyColors::expense());
    m_net->setColor(netProfitColor());
    if (m_badge) m_badge->update();
}

// The tests run from error through loading to no company, and what is left is a company to show.
// Each early exit sets m_shown and the page together, so shown() agrees with what is visible.
void DashboardScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    if (company.hasError()) {
        m_shown = Shown::Error;
        m_message->setText(tx("error") + QStringLiteral(": ") + failureText(company.error()));
        m_pages->setCurrentIndex(1);
        return;
    }
    // A reload that still carries the earlier value is not treated as loading; the page stays up
    // instead of flashing the spinner.
    if (company.isLoading() && !company.hasValue()) {
        m_shown = Shown::Loading;
        m_pages->setCurrentIndex(0);
        return;
    }
    if (!company.hasValue() || !company.value()) {
        m_shown = Shown::NoCompany;
        // Forgetting the company makes onSummary() idle and forces a new chart for the next
        // company, even if it has the same id.
        m_company.reset();
        m_pages->setCurrentIndex(2);
        return;
    }
    const Company& row = *company.value();
    // The chart receives id and currency at construction, so a change in either calls for a new
    // one. A new logo alone keeps the chart and its state.
    const bool sameCompany = m_company && m_company->id() == row.id() && m_company->baseCurrency() == row.baseCurrency();
    m_company = row;
    m_shown = Shown::Company;
    buildHeader(row);
    if (!sameCompany || !m_chart) {
        // Deleting the widget also takes it out of the slot's layout, and deleting null on the
        // first run does nothing.
        delete m_chart;
        m_chart = new DashboardBarChart(m_cells, row.id(), row.baseCurrency(), m_content);
        m_chartSlot->addWidget(m_chart);
    }
    // Summary events that came before the company were dropped, and the currency may have changed,
    // so the figures are filled in before the page is shown.
    onSummary();
    m_pages->setCurrentIndex(3);
}

// Runs on each event that carries a company, and so picks up a changed path. No path, an empty
// one, a missing file and one that does not load as an image all leave the pixmap null.
void DashboardScreen::buildHeader(const Company& company) {
    QPixmap logo;
    const std::optional<QString> path = company.logoPath();
    // Tested at each build: a logo file deleted since shows the storefront.
    if (path && !path->isEmpty() && QFileInfo::exists(*path)) logo.load(*path);
    m_logoImage = !logo.isNull();
    auto* badge = new LogoBadge(logo, m_content);
    delete m_headerRow->replaceWidget(m_badge, badge);  // the old item is ours to free
    // Replacing the widget in the row does not destroy it. On the first run this is the blank
    // placeholder from the constructor, later the previous badge.
    m_badge->deleteLater();
    m_badge = badge;
}

// Shows the present state of the summary provider in the card. It may be called at any time and as
// often as needed, since it keeps nothing from earlier calls.
void DashboardScreen::onSummary() {
    if (!m_company) return;
    const QString currency = m_company->baseCurrency();
    const AsyncValue<std::optional<ProfitLossReport>> value = m_cells.read(dashboardSummaryProvider);
    if (value.hasError()) {
        m_summaryError->setText(tx("error") + QStringLiteral(": ") + failureText(value.error()));
        m_summaryError->setColor(moneyColors::expense());
        m_summaryPages->setCurrentIndex(1);
        // A failed summary opens the gate as well; otherwise the work waiting behind it would stay
        // held with no figures to come.
        startupGate::open();
        return;
    }
    // Only a first load shows the spinner and leaves the gate as it is. During a refresh the old
    // figures remain readable.
    if (value.isLoading() && !value.hasValue()) {
        m_summaryPages->setCurrentIndex(0);
        return;
    }
    const std::optional<ProfitLossReport> report = value.hasValue() ? value.value() : std::nullopt;
    // Before the first figures, and with no report, every figure is 0.
    const double income = report ? report->totalIncome : 0.0;
    const double expenses = report ? report->totalExpenses : 0.0;
    const double net = report ? report->netProfit : 0.0;
    m_sales->setText(CurrencyUtils::format(currency, income));
    m_expenses->setText(CurrencyUtils::format(currency, expenses));
    m_net->setText(CurrencyUtils::format(currency, net));
    // Stored before restyle() runs below, which reads it to colour the net figure. Zero does not
    // count as negative.
    m_net->setProperty("negative", net < 0);
    m_period->setText(periodText(report));
    m_summaryPages->setCurrentIndex(2);
    restyle();
    // The start's background work waits for these figures; it begins once they are painted.
    if (startupGate::isHeld()) QTimer::singleShot(0, this, [] { startupGate::open(); });
}

// The message of the page in view; empty while loading and when a company is shown.
QString DashboardScreen::messageShown() const {
    switch (m_shown) {
    case Shown::Error: return m_message->fullText();
    case Shown::NoCompany: return m_noCompany->fullText();
    default: return {};
    }
}

QString DashboardScreen::salesText() const { return m_sales->fullText(); }
QString DashboardScreen::expensesText() const { return m_expenses->fullText(); }
QString DashboardScreen::netProfitText() const { return m_net->fullText(); }
QString DashboardScreen::summaryError() const {
    // Tests the page too, because the label keeps its last error text after the summary has
    // recovered.
    return m_summaryPages->currentIndex() == 1 ? m_summaryError->fullText() : QString();
}

// Decides from the stored flag, not from the formatted text, so a palette change can colour the
// figure without reading the report again.
QColor DashboardScreen::netProfitColor() const {
    return m_net->property("negative").toBool() ? moneyColors::expense() : moneyColors::brand();
}

}  // namespace kesto
