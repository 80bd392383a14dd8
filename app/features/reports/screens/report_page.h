// The frame of a report screen: the header (its back arrow only when there is a page to go
// back to), Escape and Alt+Left back, the themed background, and the body: a state stack over
// one centred column of rows, busy until the subclass shows its page.
//
//   TaxesScreen::TaxesScreen(CellContainer& cells, QWidget* parent)
//       : ReportPage(cells, QStringLiteral("TaxesScreen"), 860, parent) {
//       rows()->addWidget(heading);        // the column's rows, under the header
//       body()->showContent();             // once the company is known
//   }
#pragma once

#include "core/state/cell.h"

#include <QWidget>

class QVBoxLayout;

namespace kesto {

class ScreenHeader;
class StateStack;

class ReportPage : public QWidget {
    Q_OBJECT
public:
    ScreenHeader* header() const { return m_header; }
    // The company state: a message, the spinner, or the page.
    StateStack* body() const { return m_body; }

protected:
    ReportPage(CellContainer& cells, const QString& objectName, int width, QWidget* parent);

    CellContainer& cells() const { return m_cells; }
    // The rows of the centred column, at `width` at the most.
    QVBoxLayout* rows() const { return m_rows; }
    // Back to the page below, when this one is on top and there is one.
    void goBack();

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    CellContainer& m_cells;

private:
    ScreenHeader* m_header;
    StateStack* m_body;
    QVBoxLayout* m_rows;
};

}  // namespace kesto
