/*
 * Builds a form page from nested parts: a header above a StateStack, whose content frame holds a
 * scroll area, which holds one column with the cards, loose widgets and the save button. Cards,
 * captions and loose widgets go in at m_insertAt, the number of entries above the save button, so
 * they appear in call order. Leaving by the back arrow and leaving after a save both end in
 * goBack. A guide tour is tried from showEvent and again when the StateStack changes page,
 * whichever first finds the form visible with its content showing, and it is tried once per form
 * object.
 */
#include "shared/widgets/form_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/routing/way_back.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/unsaved_input.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

FormScreen::FormScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setLayoutDirection(textDirection());
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(true);
    connect(m_header, &ScreenHeader::backClicked, this, &FormScreen::goBack);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("formPage"));
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(16, 0, 16, 24);
    m_column->setSpacing(8);
    m_save = new SaveButton(tx("save"), NeumorphicTheme::colors().brand);
    // The shadow margins on both sides come on top of the 260, so they take nothing from the
    // button's face.
    m_save->setFixedWidth(260 + 2 * NeumorphicBox::shadowMargin);
    // The callback looks up m_unsaved when it runs, so it can be handed over here although that
    // member is created at the end of the constructor. Clearing has to come before goBack, which
    // would otherwise ask about input that is already saved.
    m_save->setDone(m_cells.read(routerProvider).get(), [this] {
        // Saved: nothing is lost by leaving.
        m_unsaved->clear();
        goBack();
    });
    m_column->addWidget(m_save, 0, Qt::AlignHCenter);
    // Takes the spare height, so a short form stays at the top. addBelowSave relies on this
    // stretch being the last entry.
    m_column->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(page);

    auto* frame = new QWidget;
    m_frame = new QVBoxLayout(frame);
    m_frame->setContentsMargins(0, 0, 0, 0);
    m_frame->setSpacing(0);
    m_frame->addWidget(m_scroll, 1);
    m_page = new StateStack(DesktopShell::formBody(frame));
    m_page->setObjectName(QStringLiteral("formPageView"));
    m_page->showContent();
    // A form that loads first reaches its guide stop once its content shows.
    connect(m_page, &QStackedWidget::currentChanged, this, [this] { maybeStartTour(); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(m_page, 1);

    // Titles and captions arrive as finished text; only the save button's key is kept, so only its
    // text can be looked up again here.
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] {
        setLayoutDirection(textDirection());
        m_save->setText(tx(m_saveKey));
    });

    m_unsaved = new UnsavedInput(this);
}

void FormScreen::markUnsaved() { m_unsaved->mark(); }

bool FormScreen::hasUnsavedInput() const { return m_unsaved->has(); }

void FormScreen::setSaveKey(const QString& key) {
    m_saveKey = key;
    m_save->setText(tx(key));
}

void FormScreen::setTitle(const QString& title) { m_header->setTitle(title); }

void FormScreen::addToCard(QWidget* widget) {
    if (!m_cardColumn) addSection();
    m_cardColumn->addWidget(widget);
}

QWidget* FormScreen::addRow(const QList<QWidget*>& fields, int spacing) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    for (QWidget* field : fields) line->addWidget(field, 1);
    addToCard(row);
    return row;
}

void FormScreen::addDivider() {
    // Across the surfaces' width, inside their shadow band.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(NeumorphicBox::shadowMargin, 8, NeumorphicBox::shadowMargin, 4);
    line->addWidget(new Divider(row));
    addToCard(row);
}

// Returns null when there is no title. Each insertion moves m_insertAt on by one: for a first
// section with a title the caption goes in at 0 and the card at 1, leaving 2, which is where the
// save button then stands. From here on addToCard fills the new card.
TextLabel* FormScreen::addSection(const QString& title) {
    TextLabel* caption = nullptr;
    if (!title.isEmpty()) {
        caption = new TextLabel(title, 16, QFont::Bold);
        caption->setObjectName(QStringLiteral("formSection"));
        caption->setContentsMargins(NeumorphicBox::shadowMargin + 4, 8, 0, 0);
        m_column->insertWidget(m_insertAt++, caption);
    }
    auto* fields = new QWidget;
    m_cardColumn = new QVBoxLayout(fields);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(2);
    m_card = new NeumorphicBox(fields);
    m_card->setObjectName(QStringLiteral("formCard"));
    m_card->setInsets(QMargins(12, 14, 12, 14));
    m_column->insertWidget(m_insertAt++, m_card);
    return caption;
}

// Does not end the current card: a field added afterwards still goes into the card above this
// widget, until addSection starts another.
void FormScreen::addWidget(QWidget* widget) { m_column->insertWidget(m_insertAt++, widget); }

// With one card the column holds card, save button and stretch, so the first widget goes in at 2
// and the next at 3. These entries lie behind m_insertAt, which therefore stays as it is.
void FormScreen::addBelowSave(QWidget* widget) {
    // Before the closing stretch, after what was added below the save button so far.
    m_column->insertWidget(m_column->count() - 1, widget);
}

// A fixed width is a minimum and a maximum at once, so both are released. The alignment goes too,
// because a box layout keeps an aligned widget at its preferred width instead of stretching it.
void FormScreen::setSaveFullWidth() {
    m_save->setMinimumWidth(0);
    m_save->setMaximumWidth(QWIDGETSIZE_MAX);
    m_column->setAlignment(m_save, Qt::Alignment());
}

void FormScreen::submitOnEnter(QLineEdit* edit) {
    connect(edit, &QLineEdit::returnPressed, m_save, &SaveButton::press);
}

namespace {

// A closed drop-down lets Enter pass by; here it presses the form's button instead.
class EnterPresses : public QObject {
public:
    // The filter is a child of the drop-down it watches, so the plain m_box pointer lasts as long
    // as the filter does.
    EnterPresses(QComboBox* box, SaveButton* save) : QObject(box), m_box(box), m_save(save) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_box || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries the keypad modifier, which is masked out so that it
        // counts as plain Enter. Ctrl+Enter or Shift+Enter still goes on to the drop-down.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) || m_box->view()->isVisible() || !m_save) return false;
        m_save->press();
        return true;
    }

private:
    QComboBox* m_box;
    // The button may be destroyed before the drop-down; this then turns null and Enter passes by
    // again.
    QPointer<SaveButton> m_save;
};

}  // namespace

void FormScreen::submitOnEnter(QComboBox* box) { new EnterPresses(box, m_save); }

void FormScreen::setFirstField(QWidget* field) { m_firstField = field; }

// Keeps the address of `flag`, so that cell must outlive the form. Setting a tour does not start
// it: call this before the form is shown or its content appears.
void FormScreen::setGuideTour(AgentStep step, const NotifierCell<WalkthroughNotifier>& flag, const QString& notice,
                              QList<ShowcaseHost::Step> steps) {
    m_tour = GuideTour{step, &flag, notice, std::move(steps)};
}

void FormScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_unsaved->watchAll();
    // Later shows leave the focus alone, so a user coming back to the form is not thrown to the
    // first field.
    if (!m_shownOnce && m_firstField) m_firstField->setFocus();
    m_shownOnce = true;
    maybeStartTour();
}

void FormScreen::maybeStartTour() {
    if (!m_tour || m_tourTried || !isVisible() || !m_page->isShowingContent()) return;
    // Set before the timer fires, so a show and a page change close together queue one attempt.
    // While a condition above fails, the attempt is not used up.
    m_tourTried = true;
    // After the first frame, so the targets have their places.
    QTimer::singleShot(0, this, [this] { tourStepKnown(); });
}

void FormScreen::tourStepKnown() {
    const AgentStep step = m_cells.read(onboardingStepProvider);
    // The guide's step is decided once the row counts are in.
    if (step == AgentStep::loading) {
        // The listener calls this method again, possibly with the step still loading, so a running
        // subscription is kept rather than doubled.
        if (!m_stepWait.active())
            m_stepWait = m_cells.listen(onboardingStepProvider, this, [this](AgentStep) { tourStepKnown(); });
        return;
    }
    m_stepWait.cancel();
    // The first decided step settles it: if it is another form's, this form object does not try
    // again.
    if (step != m_tour->step) return;
    // Translates a copy, so m_tour keeps its keys and the texts are in the language in force when
    // the tour starts.
    QList<ShowcaseHost::Step> steps = m_tour->steps;
    for (ShowcaseHost::Step& s : steps) s.description = tx(s.description);
    ShowcaseHost::showOnce(this, m_cells.notifier(*m_tour->flag), steps, m_tour->notice);
}

// The first call builds the footer; later ones only insert `above`, at the top, over anything
// earlier calls put there.
void FormScreen::setFixedFooter(QWidget* above) {
    if (!m_footer) {
        m_footer = new QWidget;
        m_footer->setObjectName(QStringLiteral("formFooter"));
        auto* foot = new QVBoxLayout(m_footer);
        foot->setContentsMargins(16, 6, 16, 12);
        foot->setSpacing(4);
        // m_insertAt counts only what stood above the button, so it still holds and later cards go
        // in ahead of the closing stretch.
        m_column->removeWidget(m_save);
        foot->addWidget(m_save, 0, Qt::AlignHCenter);
        m_frame->addWidget(m_footer);
    }
    if (above) static_cast<QVBoxLayout*>(m_footer->layout())->insertWidget(0, above);
}

void FormScreen::setFallback(const QString& route) { setBackFallback(this, route); }

void FormScreen::goBack() { leavePage(*m_cells.read(routerProvider), this); }

// Opaque, so a page laid over another (a pushed form, a list in a test host) hides it.
void FormScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
