// The frame of a routed page that is read rather than filled in (a hub of tiles, a legal text):
// the header with its back arrow, and one scrolling column centred at a readable width. The arrow
// goes back to the page below or, on a page opened by itself, to a fallback location; the
// router gives Escape and Alt+Left the same way back.
//
//   auto* page = new ScrollPage(cells, 1100);
//   page->setTitle(tx("settings"));
//   page->column()->addWidget(card);
//
// A page that shows one record (a detail page) puts its column behind the record's state and
// builds it from the detail pieces (DetailCard, FigureTable, sumLine, ActionRow):
//
//   m_cells.listen(thingProvider(id), this, [this](const AsyncValue<Thing>& v) {
//       if (v.state() == AsyncValue<Thing>::State::Data) render(v.value());
//       pageView()->showDrawn(v, m_drawn);              // spinner until the first record
//   });
//   void render(const Thing& t) {
//       QVBoxLayout* body = freshContent();            // what the last render built goes
//       body->addWidget(card);                         // a DetailCard
//       body->addWidget(heading(tx("items")));
//       m_drawn = true;
//   }
#pragma once

#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kesto {

class AsyncView;
class CellContainer;
class ScreenHeader;
class TextLabel;

class ScrollPage : public QWidget {
    Q_OBJECT
public:
    explicit ScrollPage(CellContainer& cells, int maxWidth = 680, QWidget* parent = nullptr);
    ScreenHeader* header() const { return m_header; }
    void setTitle(const QString& title);
    // Where back leads when nothing lies below this page ("/settings", say); empty: nowhere.
    void setFallback(const QString& location);
    void setBackVisible(bool visible);
    QVBoxLayout* column() const { return m_column; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The column behind a spinner or "Error: ..." while what the page shows loads (content at
    // first).
    AsyncView* pageView() const { return m_page; }
    // A column of its own at the top of the page's column, in place of the one the last call
    // gave: a page that builds what it shows again on each change.
    QVBoxLayout* freshContent();
    // The column takes the page's whole height, for a page whose last part is a list that
    // scrolls by itself (the page scrolls as a whole only when it is shorter than its parts).
    void setFillsHeight(bool fills);
    // A section title over a card of the column.
    static TextLabel* heading(const QString& text, const QString& objectName = {});
    // Back to the page below (or the fallback), only while this page is the shown one.
    void goBack();

protected:
    void paintEvent(QPaintEvent* event) override;
    CellContainer& m_cells;

private:
    ScreenHeader* m_header;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QVBoxLayout* m_column;
    AsyncView* m_page;
    QWidget* m_content = nullptr;
};

}  // namespace kesto
