/*
 * Builds a settings form whose two halves are stored differently. A tap on a template card goes to
 * the template provider, and the highlighted card follows that provider. The two prefixes and the
 * footer note are filled by loadCompany, which runs just after construction, and are written by
 * save when the button is pressed. Both coroutines may still be waiting when the widget is
 * destroyed, so they share an alive flag and test it before touching a widget again. retranslate
 * applies all wording and colours, at construction and again on each language or theme change.
 */
#include "features/invoices/screens/invoice_customization_screen.h"

#include "shared/widgets/back_arrow.h"
#include "shared/widgets/color_button.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/services/invoice_template.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "features/invoices/data/invoice_settings.h"
#include "features/invoices/widgets/template_card.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/snack_bar.h"

#include <QCoro/QCoroFuture>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kesto {
namespace {

// These read the theme on every call and keep nothing, so code that runs after a theme switch gets
// the new colours.
QColor ink() { return NeumorphicTheme::colors().textPrimary; }
QColor muted() { return NeumorphicTheme::colors().textSecondary; }
QColor brand() { return QColor::fromRgba(NeumorphicTheme::brandColor); }

}  // namespace

// The widgets are made first without most of their texts, then the providers are connected, and
// retranslate fills in the wording. That order matters because retranslate dereferences the
// labels, fields, grid and button without null checks.
InvoiceCustomizationScreen::InvoiceCustomizationScreen(CellContainer& cells, QWidget* parent)
    : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("InvoiceCustomizationScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // App bar: back, centred title.
    auto* barHost = new QWidget(this);
    auto* bar = new QHBoxLayout(barHost);
    bar->setContentsMargins(16, 12, 16, 8);
    m_title = new QLabel(barHost);
    m_title->setObjectName(QStringLiteral("screenTitle"));
    BackArrow* back = addBackAndTitle(bar, m_title);
    back->setObjectName(QStringLiteral("backButton"));
    connect(back, &QToolButton::clicked, this, &InvoiceCustomizationScreen::goBack);
    outer->addWidget(barHost);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("customizationContent"));
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(24, 8, 24, 32);
    list->setSpacing(0);

    // The templates first, then a divider, the three fields and their save.
    m_heading = new QLabel(content);
    m_heading->setObjectName(QStringLiteral("templateHeading"));
    list->addWidget(m_heading);
    list->addSpacing(4);
    m_subheading = new QLabel(content);
    m_subheading->setObjectName(QStringLiteral("templateSubheading"));
    m_subheading->setWordWrap(true);
    list->addWidget(m_subheading);
    list->addSpacing(14);

    m_grid = new TemplateGrid(content);
    list->addWidget(m_grid);
    list->addSpacing(20);
    auto* divider = new QFrame(content);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    list->addWidget(divider);
    list->addSpacing(20);

    // The field also starts without a parent. buildField puts it in a box and returns the block
    // that goes into the list, while its label comes back through the second argument.
    m_invoicePrefix = new QLineEdit();
    m_invoicePrefix->setObjectName(QStringLiteral("invoicePrefixField"));
    list->addWidget(buildField(m_invoicePrefix, m_invoicePrefixLabel));
    list->addSpacing(16);
    m_billPrefix = new QLineEdit();
    m_billPrefix->setObjectName(QStringLiteral("billPrefixField"));
    list->addWidget(buildField(m_billPrefix, m_billPrefixLabel));
    list->addSpacing(16);
    m_footer = new QPlainTextEdit();
    m_footer->setObjectName(QStringLiteral("footerNoteField"));
    // By default a plain text edit takes Tab as a character, which would trap keyboard users here.
    // With this set, Tab moves on to the next widget.
    m_footer->setTabChangesFocus(true);
    // Room for three lines of text plus 14 pixels: with a line spacing of 17 the height is 3 * 17
    // + 14 = 65. A longer note scrolls inside the field.
    m_footer->setFixedHeight(3 * m_footer->fontMetrics().lineSpacing() + 14);
    list->addWidget(buildField(m_footer, m_footerLabel));
    list->addSpacing(28);

    m_save = new ColorButton(tx("save"), brand(), content);
    m_save->setObjectName(QStringLiteral("saveButton"));
    // Until the company has loaded, a save would write the still empty fields over it.
    m_save->setEnabled(false);
    // The handler repeats the conditions behind the button's enabled state, so a click that still
    // arrives during a save starts no second one. save returns a QCoro task, which starts at once
    // and keeps running when the returned handle is dropped.
    connect(m_save, &ColorButton::clicked, this, [this] {
        if (!m_saving && m_companyLoaded) save();
    });
    list->addWidget(m_save);

    list->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("customizationScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, which lets the subheading wrap. That is why the
    // horizontal scroll bar can stay off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // Neither the viewport nor the content fills itself, so the background drawn by paintEvent
    // shows through. The style sheet's transparent rules serve the same end.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    outer->addWidget(DesktopShell::formBody(scroll), 1);

    // The highlight is set from the provider's value and not from the tap, so a change made
    // elsewhere reaches the grid too.
    m_cells.listen(invoiceTemplateProvider, this, [this](InvoiceTemplate t) { m_grid->setSelected(t); });
    // Marks the card of the current template when the screen opens, without waiting for a change.
    // Exactly those cards whose templateId equals the stored value are selected, and the others
    // are cleared.
    for (TemplateCard* card : m_grid->cards()) card->setSelected(card->info().templateId == m_cells.read(invoiceTemplateProvider));
    // The tap only writes the choice. The highlight then moves through the listener above, which
    // keeps the grid and the stored value from drifting apart.
    connect(m_grid, &TemplateGrid::templateTapped, this,
            [this](InvoiceTemplate t) { m_cells.notifier(invoiceTemplateProvider).select(t); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this,
            &InvoiceCustomizationScreen::retranslate);
    // The colours are written into the style sheet as text, so they don't follow the theme by
    // themselves. Running retranslate again rebuilds the sheet.
    m_cells.listen(themeModeProvider, this, [this](bool) { retranslate(); });
    retranslate();
    // Loading waits for the next turn of the event loop, after the constructor has returned. With
    // this as the context object, the call is dropped if the screen is destroyed before then.
    QTimer::singleShot(0, this, [this] { loadCompany(); });
}

// A suspended loadCompany or save holds its own copy of the shared pointer, so it can still read
// the flag after the members are gone.
InvoiceCustomizationScreen::~InvoiceCustomizationScreen() { *m_alive = false; }

// Stacks a label above the boxed input. The label is passed as a reference to a pointer, so the
// caller's member is set here and retranslate can fill in its text later. The block has no parent
// yet and gets one when the caller adds it to a layout.
QWidget* InvoiceCustomizationScreen::buildField(QWidget* input, QLabel*& label) {
    auto* block = new QWidget();
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    // Half of the box's shadow margin is taken off the wanted gap of 8. A margin of 8, for
    // instance, would leave a layout spacing of 4.
    column->setSpacing(8 - NeumorphicBox::shadowMargin / 2);
    label = new QLabel(block);
    label->setObjectName(QStringLiteral("fieldLabel"));
    column->addWidget(label);
    auto* box = new NeumorphicBox(input, block);
    box->setPressed(true);
    box->setRadius(20);
    box->setInsets({16, 4, 16, 4});
    column->addWidget(box);
    return block;
}

// Safe to repeat at any time after construction: it changes labels, placeholders, directions and
// colours, but leaves what the user has typed. A new text on this screen must be set here, or it
// keeps the old language after a switch.
void InvoiceCustomizationScreen::retranslate() {
    const bool rtl = isRTL();
    setLayoutDirection(textDirection());
    m_title->setText(tx("invoice_customization"));
    m_heading->setText(QStringLiteral("Invoice Template"));
    m_subheading->setText(QStringLiteral("Choose a design that matches your business style"));
    m_invoicePrefixLabel->setText(tx("invoice_prefix"));
    m_invoicePrefix->setPlaceholderText(tx("invoice_prefix_example"));
    m_billPrefixLabel->setText(tx("bill_prefix"));
    m_billPrefix->setPlaceholderText(tx("bill_prefix_example"));
    m_footerLabel->setText(tx("default_footer_note"));
    m_footer->setPlaceholderText(tx("footer_note_example"));
    m_save->setText(tx("save"));

    const Qt::Alignment side = rtl ? Qt::AlignRight : Qt::AlignLeft;
    for (QLabel* l : {m_heading, m_subheading, m_invoicePrefixLabel, m_billPrefixLabel, m_footerLabel})
        l->setAlignment(side | Qt::AlignVCenter);
    m_invoicePrefix->setAlignment(side | Qt::AlignVCenter);
    m_billPrefix->setAlignment(side | Qt::AlignVCenter);
    // defaultTextOption returns a copy, so the changed option has to be set back on the document
    // to take effect. Starting from the copy keeps its other settings, such as the wrap mode.
    QTextOption option = m_footer->document()->defaultTextOption();
    option.setAlignment(side);
    option.setTextDirection(textDirection());
    m_footer->document()->setDefaultTextOption(option);

    // In the sheet %1 is the main text colour, %2 the muted one, %3 the dark shadow, used for both
    // the divider and the scroll handle, and %4 the brand colour behind selected text. name()
    // yields #rrggbb, so any alpha in these colours is dropped.
    const QString inkName = ink().name(), mutedName = muted().name();
    setStyleSheet(QStringLiteral(
                      "QLabel#screenTitle { color: %1; font-size: 20px; font-weight: 600; }"
                      "QLabel#templateHeading { color: %1; font-size: 16px; font-weight: 700; }"
                      "QLabel#templateSubheading { color: %2; font-size: 12px; }"
                      "QLabel#fieldLabel { color: %1; font-size: 14px; font-weight: 700; padding-left: 4px; padding-right: 4px; }"
                      "QFrame#divider { background: %3; border: none; }"
                      "QLineEdit, QPlainTextEdit { background: transparent; border: none; color: %1; font-size: 14px;"
                      " padding: 8px 0; selection-background-color: %4; }"
                      "QScrollArea, QWidget#customizationContent { background: transparent; }"
                      "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                      "QScrollBar::handle:vertical { background: %3; border-radius: 3px; min-height: 48px; }"
                      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                      .arg(inkName, mutedName, NeumorphicTheme::colors().darkShadow.name(), brand().name()));
    // Asks for a repaint of the cards and of the screen itself, whose background comes from
    // paintEvent and not from the style sheet.
    for (TemplateCard* card : m_grid->cards()) card->update();
    update();
}

void InvoiceCustomizationScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

// Called both by the back arrow and at the end of a successful save.
void InvoiceCustomizationScreen::goBack() {
    const auto router = m_cells.read(routerProvider);
    // A save that ends after the user went elsewhere must not take the new page away.
    if (!router->isShowing(this)) return;
    // With no earlier page on the stack there is nothing to pop, so the settings page is opened
    // instead.
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/settings"));
}

// Sets the flag and the button together, so they can't disagree. Ending a save turns the button
// back on only if the company has loaded.
void InvoiceCustomizationScreen::setSaving(bool saving) {
    m_saving = saving;
    m_save->setBusy(saving);
    m_save->setEnabled(!saving && m_companyLoaded);
}

// Fills the fields from the current company and then releases the Save button. The three texts are
// replaced outright, which is why this runs once, right after opening.
QCoro::Task<> InvoiceCustomizationScreen::loadCompany() {
    const auto alive = m_alive;
    std::optional<Company> company;
    try {
        company = co_await currentCompanyFuture(m_cells);
    } catch (const std::exception&) {
        company.reset();  // no company: the fields stay empty and a save reports it
    }
    // The screen may have been destroyed during the wait. From here on members are used, so this
    // check must stay ahead of them.
    if (!*alive) co_return;
    if (company) {
        m_invoicePrefix->setText(company->invoicePrefix());
        m_billPrefix->setText(company->billPrefix());
        // A company without a footer note shows an empty field.
        m_footer->setPlainText(company->invoiceFooterNote().value_or(QString()));
    }
    m_companyLoaded = true;
    m_save->setEnabled(!m_saving);
}

// Writes the fields and leaves the screen on success. On failure the screen stays open with the
// typed text intact, so the user can press Save again.
QCoro::Task<> InvoiceCustomizationScreen::save() {
    const auto alive = m_alive;
    // The container is reached through a local pointer because m_cells is a member, and the code
    // after the waits may run when the screen no longer exists.
    CellContainer* cells = &m_cells;
    setSaving(true);
    // The texts are copied before the first wait. Typing during the save does not change what is
    // written, and no field is read after the screen could have gone.
    const QString invoicePrefix = m_invoicePrefix->text();
    const QString billPrefix = m_billPrefix->text();
    const QString footer = m_footer->toPlainText();
    try {
        const auto db = cells->read(databaseProvider);
        // The company is asked for again to get its id, since loadCompany does not keep the one it
        // read. A failure here lands in the catch block before anything is written.
        const Company company = co_await currentCompanyFuture(*cells);
        const QFuture<void> written = InvoiceSettings::save(*db, company.id(), invoicePrefix, billPrefix, footer);
        co_await written;
        // Done before the alive check on purpose: the company has changed even if the screen was
        // closed meanwhile, and other readers of the provider need the new values.
        cells->invalidate(currentCompanyProvider);
        if (!*alive) co_return;
        // The busy state is cleared before goBack, because leaving may take this screen away and
        // no member is used after it.
        setSaving(false);
        goBack();
        co_return;
    } catch (const std::exception& e) {
        if (!*alive) co_return;
        SnackBar::show(this, tx("error") + QStringLiteral(": ") + QString::fromUtf8(e.what()), SnackBar::Kind::Error);
    }
    // Reached only after a failure with the screen still alive; the other paths have returned by
    // now.
    setSaving(false);
}

}  // namespace kesto
