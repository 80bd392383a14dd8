// What the start shows instead of routing on when the data file cannot be used: what is wrong
// with it, where it is, that nothing was written to it, and the way out. A damaged file, or
// one missing a table, offers to restore a backup; every page can quit the program.
#pragma once

#include "core/database/data_file_problem.h"

#include <QWidget>

namespace kesto {

class CellContainer;
class ColorButton;
class TextLabel;

class DataFileProblemPage : public QWidget {
    Q_OBJECT
public:
    DataFileProblemPage(CellContainer& cells, DataFileProblem problem, QWidget* parent = nullptr);

    const DataFileProblem& problem() const { return m_problem; }
    // Null when restoring is no way out for this problem.
    ColorButton* restoreButton() const { return m_restore; }
    ColorButton* quitButton() const { return m_quit; }
    // The last restore's failure, empty when none.
    QString failureText() const;

    // The page's title and text for a problem, in the current language.
    static QString titleOf(const DataFileProblem& problem);
    static QString textOf(const DataFileProblem& problem);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restore();
    void setBusy(bool busy);

    CellContainer& m_cells;
    DataFileProblem m_problem;
    ColorButton* m_restore = nullptr;
    ColorButton* m_quit = nullptr;
    TextLabel* m_failure = nullptr;
    bool m_busy = false;
};

// Lays the page over `splash`, filling it, and gives it the focus.
DataFileProblemPage* showDataFileProblem(QWidget& splash, CellContainer& cells, const DataFileProblem& problem);

}  // namespace kesto
