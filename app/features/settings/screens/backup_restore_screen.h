// Backups of the whole database: write an encrypted .kesto file, restore one (the program then
// ends, to start again on the restored books), push everything to the sync server, or pull the
// server's full copy. One action at a time; leaving the page while one runs lets it finish.
#pragma once

#include "core/state/cell.h"

#include <QWidget>

class QScrollArea;

namespace kesto {

class ColorButton;
class LoadingSpinner;
class ScreenHeader;

class BackupRestoreScreen : public QWidget {
    Q_OBJECT
public:
    explicit BackupRestoreScreen(CellContainer& cells, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    ColorButton* exportButton() const { return m_buttons[0]; }
    ColorButton* importButton() const { return m_buttons[1]; }
    ColorButton* cloudBackupButton() const { return m_buttons[2]; }
    ColorButton* cloudRestoreButton() const { return m_buttons[3]; }
    LoadingSpinner* spinner() const { return m_spinner; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void handleExport();
    void handleImport();
    void handleCloudBackup();
    void handleCloudRestore();
    void importConfirmed();
    void cloudRestoreConfirmed();
    void setBusy(bool busy);
    bool showing() const;
    void goBack();

    CellContainer& m_cells;
    ScreenHeader* m_header;
    ColorButton* m_buttons[4] = {};
    LoadingSpinner* m_spinner;
    QScrollArea* m_scroll = nullptr;
    bool m_busy = false;
};

}  // namespace kesto
