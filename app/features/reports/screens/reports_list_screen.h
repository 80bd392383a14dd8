// The menu of financial reports: five tiles, each opening one report on top of the list.
#pragma once

#include "core/state/cell.h"

#include <QWidget>

namespace kesto {

class CardList;
class ScreenHeader;

class ReportsListScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReportsListScreen(CellContainer& cells, QWidget* parent = nullptr);
    CardList* tiles() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    CellContainer& m_cells;
    ScreenHeader* m_header;
    CardList* m_list;
};

}  // namespace kesto
