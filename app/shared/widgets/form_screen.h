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
//       }
//   };
#pragma once

#include "core/state/cell.h"

#include <QWidget>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace kesto {

class NeumorphicBox;
class SaveButton;
class ScreenHeader;
class StateStack;
class TextLabel;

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
    // Starts a new card, under a section title when one is given; the title label is returned.
    TextLabel* addSection(const QString& title = {});
    // A widget between the cards and the save button (a note, a summary).
    void addWidget(QWidget* widget);
    // Enter in this line edit presses the save button.
    void submitOnEnter(QLineEdit* edit);

    // The whole body behind a spinner or a message while what the form needs loads (content at
    // first): busy while the company loads, a message when there is none.
    StateStack* pageView() const { return m_page; }
    // Moves the save button out of the scrolling body into a footer that stays in view, under
    // `above` (a running total) when one is given.
    void setFixedFooter(QWidget* above = nullptr);
    // Where going back leads when there is no page below (a form opened by a link); the router's
    // back keys lead there too.
    void setFallback(const QString& route);

    // Back to the page below, only while this form is the shown page.
    void goBack();

protected:
    CellContainer& m_cells;

private:
    ScreenHeader* m_header;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QVBoxLayout* m_frame;
    StateStack* m_page;
    QWidget* m_footer = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    int m_insertAt = 0;
    SaveButton* m_save;
    QString m_saveKey = QStringLiteral("save");
};

}  // namespace kesto
