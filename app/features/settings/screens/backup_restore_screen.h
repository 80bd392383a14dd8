// Backups of the whole database: write an encrypted .kesto file, restore one (the program then
// ends, to start again on the restored books), push everything to the sync server, or pull the
// server's full copy. One action at a time; leaving the page while one runs lets it finish.
#pragma once

#include "core/state/cell.h"
#include "shared/widgets/scroll_page.h"

#include <QWidget>
#include <array>

namespace kesto {

class ColorButton;
class LoadingSpinner;
class TextLabel;

class BackupRestoreScreen : public ScrollPage {
    Q_OBJECT
public:
    explicit BackupRestoreScreen(CellContainer& cells, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    ColorButton* exportButton() const { return m_buttons[0]; }
    ColorButton* importButton() const { return m_buttons[1]; }
    ColorButton* cloudBackupButton() const { return m_buttons[2]; }
    ColorButton* cloudRestoreButton() const { return m_buttons[3]; }
    LoadingSpinner* spinner() const { return m_spinner; }
    // Below the spinner while a file is written or read: how far it has come.
    QString progressText() const;

private:
    void handleExport();
    void handleImport();
    void handleCloudBackup();
    void handleCloudRestore();
    void importConfirmed();
    void cloudRestoreConfirmed();
    // Asks the question (title, text, the confirming button's word), then runs `confirmed`.
    void askThen(const std::array<QString, 3>& question, bool dangerous, void (BackupRestoreScreen::*confirmed)());
    void runSync(bool restore);
    void setBusy(bool busy);
    void showProgress(const QString& text);
    bool showing() const;

    ColorButton* m_buttons[4] = {};
    LoadingSpinner* m_spinner;
    TextLabel* m_progress;
    bool m_busy = false;
};

}  // namespace kesto
