// The frame of a routed page that is read rather than filled in (a hub of tiles, a legal text):
// the header with its back arrow, and one scrolling column centred at a readable width. The arrow
// goes back to the page below or, on a page opened by itself, to a fallback location; the
// router gives Escape and Alt+Left the same way back.
//
//   auto* page = new ScrollPage(cells, 1100);
//   page->setTitle(tx("settings"));
//   page->column()->addWidget(card);
#pragma once

#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kesto {

class CellContainer;
class ScreenHeader;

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
    // Back to the page below (or the fallback), only while this page is the shown one.
    void goBack();

protected:
    void paintEvent(QPaintEvent* event) override;
    CellContainer& m_cells;

private:
    ScreenHeader* m_header;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
};

}  // namespace kesto
