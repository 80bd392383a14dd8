// The frame of every form: the header with its back arrow, a scrolling body at the form width
// (680 at most, centred), cards of labelled fields, and the SaveButton at the foot. The router gives
// Escape and Alt+Left the arrow's way back; the form leaves only while it is the shown page.
//
// A form screen in a few lines (see also README.md beside this file):
//
//   class CreateThingScreen : public FormScreen {
//   public:
//       CreateThingScreen(CellContainer& cells) : FormScreen(cells) {
//           setTitle(tx("create_account"));
//           m_name = addField(new TextInputField(tx("name"), AppIcon::Person));
//           m_price = addField(new AmountField(tx("price")));
//           saveButton()->setCheck([this] { return validate(); });
//           saveButton()->setTask([this]() -> QCoro::Task<> {
//               co_await m_cells.read(thingsRepositoryProvider)->create(m_name->text(), *m_price->value());
//           });
//           submitOnEnter(m_name->lineEdit());
//           setFirstField(m_name);
//           setGuideTour(AgentStep::addCustomer, agentCustomerWalkthroughProvider, "Create thing",
//                        {{m_name, "client_name_tooltip"}, {saveButton(), "save_client_tooltip"}});
//       }
//   };
#pragma once

#include "core/state/cell.h"
#include "core/state/guided_tour.h"
#include "shared/widgets/showcase_host.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace kesto {

class NeumorphicBox;
class SaveButton;
class ScreenHeader;
class StateStack;
class TextLabel;
class UnsavedInput;

class FormScreen : public QWidget {
    Q_OBJECT
public:
    explicit FormScreen(CellContainer& cells, QWidget* parent = nullptr);

    ScreenHeader* header() const { return m_header; }
    void setTitle(const QString& title);
    SaveButton* saveButton() const { return m_save; }
    // The text key of the save button ("save"), looked up again when the language changes.
    void setSaveKey(const QString& key);
    QScrollArea* scrollArea() const { return m_scroll; }

    // Adds a field to the current card (the first card is made on demand) and returns it.
    template <typename Field>
    Field* addField(Field* field) {
        addToCard(field);
        return field;
    }
    void addToCard(QWidget* widget);
    // Fields side by side in the current card, sharing its width; returns the row.
    QWidget* addRow(const QList<QWidget*>& fields, int spacing = 0);
    // A hairline across the current card between groups of fields.
    void addDivider();
    // Starts a new card, under a section title when one is given; the title label is returned.
    TextLabel* addSection(const QString& title = {});
    // The current card (12, 14, 12, 14 inside its edge; a form whose first row has room above
    // it sets its own).
    NeumorphicBox* card() const { return m_card; }
    // A widget between the cards and the save button (a note, a summary).
    void addWidget(QWidget* widget);
    // A widget under the save button (other ways on, such as a restore).
    void addBelowSave(QWidget* widget);
    // The save button spans the form's width instead of its usual fixed width.
    void setSaveFullWidth();
    // Enter in this line edit presses the save button.
    void submitOnEnter(QLineEdit* edit);
    // Enter on this closed drop-down presses the save button (with its list open, Enter picks).
    void submitOnEnter(QComboBox* box);
    // The field that has the focus when the form is first shown.
    void setFirstField(QWidget* field);
    // The form's stop of the new user's guide: once, after the form's first frame with its
    // content shown, when the guide stands at `step` and the tour's flag is still false, the
    // steps are shown (their descriptions are text keys); the flag is set either way. `notice`
    // names the form in the debug line when the steps cannot be shown.
    void setGuideTour(AgentStep step, const NotifierCell<WalkthroughNotifier>& flag, const QString& notice,
                      QList<ShowcaseHost::Step> steps);

    // The whole body behind a spinner or a message while what the form needs loads (content at
    // first): busy while the company loads, a message when there is none.
    StateStack* pageView() const { return m_page; }
    // Moves the save button out of the scrolling body into a footer that stays in view, under
    // `above` (a running total) when one is given.
    void setFixedFooter(QWidget* above = nullptr);
    // Where going back leads when there is no page below (a form opened by a link); the router's
    // back keys lead there too.
    void setFallback(const QString& route);

    // Back to the page below, only while this form is the shown page; with unsaved input it
    // asks first.
    void goBack();
    // Whether the user typed or chose something since the form opened (a save clears it).
    bool hasUnsavedInput() const;
    // For what a form changes without a field of its own (a line added to a basket).
    void markUnsaved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    CellContainer& m_cells;

private:
    void maybeStartTour();
    void tourStepKnown();

    struct GuideTour {
        AgentStep step;
        const NotifierCell<WalkthroughNotifier>* flag;
        QString notice;
        QList<ShowcaseHost::Step> steps;
    };
    std::optional<GuideTour> m_tour;
    bool m_shownOnce = false;
    UnsavedInput* m_unsaved = nullptr;
    bool m_tourTried = false;
    CellSubscription m_stepWait;
    QPointer<QWidget> m_firstField;
    ScreenHeader* m_header;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QVBoxLayout* m_frame;
    StateStack* m_page;
    QWidget* m_footer = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    NeumorphicBox* m_card = nullptr;
    int m_insertAt = 0;
    SaveButton* m_save;
    QString m_saveKey = QStringLiteral("save");
};

}  // namespace kesto
