/*
 * Offers a backup to a file, a restore from one, and the same pair through the cloud sync, with
 * one busy flag so that only one of them runs at a time. Each action sets the flag, starts its
 * work as a future and clears the flag in the callback, which also reports the outcome. Both
 * restores ask for a confirmation first. The callbacks of the restore and the sync are tied to the
 * application and not to the page, because part of their work must happen even when the page is
 * gone.
 */
#include "features/settings/screens/backup_restore_screen.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/services/backup_service.h"
#include "core/services/cloud_sync_provider.h"
#include "core/state/when_finished.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/started_future.h"
#include "features/auth/data/account_providers.h"
#include "features/settings/widgets/icon_card.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

namespace {

// The accents of the four actions, from the theme's swatches.
QColor blue() { return NeumorphicTheme::colors().brand; }
QColor orange() { return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Orange); }
// darker() takes a percentage: 135 divides the colour's brightness by 1.35, so a value of 200
// becomes 148.
QColor darkOrange() { return orange().darker(135); }
QColor darkBlue() { return NeumorphicTheme::colors().brand.darker(160); }
// The dark blue()'s icons are lost on the dark surface; there they take the brand blue().
QColor darkBlueIcon() { return NeumorphicTheme::isDark() ? NeumorphicTheme::colors().brand : darkBlue(); }
QColor teal() { return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Teal); }

// Multiplies before dividing, so whole-number division keeps the result: 1 of 3 gives 33. A total
// of zero or less counts as finished, which also avoids a division by zero.
int percent(qint64 done, qint64 total) { return total > 0 ? int(done * 100 / total) : 100; }

}  // namespace

BackupRestoreScreen::BackupRestoreScreen(CellContainer& cells, QWidget* parent) : ScrollPage(cells, 680, parent) {
    setObjectName(QStringLiteral("BackupRestoreScreen"));
    setTitle(tx("data_backup_restore"));
    setFallback(QStringLiteral("/settings"));
    QVBoxLayout* layout = column();
    layout->setSpacing(16);

    layout->addWidget(new IconCard(AppIcon::Sync, blue(), tx("backup_info_title"), tx("backup_info_text")));

    // One row per card. The title, text and button fields are translation keys that go through
    // tx(), while name becomes the button's object name and is not translated.
    struct Action {
        const char *title, *text, *button;
        QColor accent;
        AppIcon icon;
        bool dangerous;
        void (BackupRestoreScreen::*handler)();
        const char* name;
    };
    // The order matters: the loop below uses the position both as the index into m_buttons and to
    // recognise the first cloud row, which is number 2.
    const Action actions[] = {
        {"backup_create_title", "backup_create_text", "backup_create_button", blue(), AppIcon::Document, false,
         &BackupRestoreScreen::handleExport, "exportBackup"},
        {"backup_restore_title", "backup_restore_text", "backup_restore_button", orange(), AppIcon::Restore, true,
         &BackupRestoreScreen::handleImport, "importBackup"},
        {"backup_cloud_title", "backup_cloud_text", "backup_cloud_button", darkBlueIcon(), AppIcon::Backup, false,
         &BackupRestoreScreen::handleCloudBackup, "cloudBackup"},
        {"backup_cloud_restore_title", "backup_cloud_restore_text", "backup_cloud_restore_button", teal(), AppIcon::Sync, false,
         &BackupRestoreScreen::handleCloudRestore, "cloudRestore"},
    };
    for (int i = 0; i < 4; ++i) {
        const Action& a = actions[i];
        // The restore from a file gets the darker orange and the cloud backup the dark blue, even
        // in the dark theme, where the accent of that row turns to the brand blue for its icon.
        // The other two use their accent directly.
        auto* button = new ColorButton(tx(a.button), a.dangerous ? darkOrange() : i == 2 ? darkBlue() : a.accent);
        button->setObjectName(QLatin1String(a.name));
        // The restore carries the restore icon, the other three the upload icon.
        button->setLeadingIcon(a.dangerous ? AppIcon::Restore : AppIcon::Upload);
        m_buttons[i] = button;
        connect(button, &QAbstractButton::clicked, this, a.handler);
        // Placed before the third card, this heading parts the two file actions from the two cloud
        // ones.
        if (i == 2) {
            auto* heading = new QHBoxLayout;
            heading->setContentsMargins(4, 8, 4, 0);
            heading->setSpacing(10);
            heading->addWidget(new IconTile(AppIcon::Backup, darkBlueIcon(), 30));
            heading->addWidget(new TextLabel(tx("backup_cloud_heading"), 17, QFont::Bold), 1);
            layout->addLayout(heading);
        }
        auto* card = new IconCard(a.icon, a.accent, tx(a.title), tx(a.text));
        if (a.dangerous) card->setTitleColor(darkOrange());
        card->addWidget(button);
        layout->addWidget(card);
    }
    // The spinner and the progress line are hidden until setBusy() and showProgress() bring them
    // up.
    m_spinner = new LoadingSpinner;
    m_spinner->hide();
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_progress = new TextLabel({}, 13, QFont::DemiBold, TextLabel::Tone::Secondary);
    m_progress->setObjectName(QStringLiteral("backupProgress"));
    m_progress->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_progress->hide();
    layout->addWidget(m_progress);
    layout->addStretch(1);
}

// The page can still exist while another one is in front; the callbacks ask this before they show
// a message.
bool BackupRestoreScreen::showing() const { return m_cells.read(routerProvider)->isShowing(this); }

// The label keeps its last text after the work ends, so the busy flag decides whether that text
// still counts.
QString BackupRestoreScreen::progressText() const { return m_busy ? m_progress->fullText() : QString(); }

// A report that arrives after the work has ended is dropped; it would otherwise bring back the
// line that setBusy(false) has just hidden.
void BackupRestoreScreen::showProgress(const QString& text) {
    if (!m_busy) return;
    m_progress->setText(text);
    m_progress->show();
}

// Locks all the buttons together, since the actions work on the same database. The progress line
// is only hidden here: it appears with the first report, so work that reports nothing shows the
// spinner alone.
void BackupRestoreScreen::setBusy(bool busy) {
    m_busy = busy;
    for (ColorButton* b : m_buttons) b->setEnabled(!busy);
    m_spinner->setVisible(busy);
    if (!busy) m_progress->hide();
    // The indicator sits below the cards: bring it into view, so the work is seen to go on.
    if (busy)
        QTimer::singleShot(0, m_spinner, [this] {
            // Runs from the event loop, after the spinner was made visible, so the layout has a
            // chance to place it first. The work may have ended by then, hence the second look at
            // the flag.
            if (m_busy) scrollArea()->ensureWidgetVisible(m_spinner, 0, 48);
        });
}

void BackupRestoreScreen::handleExport() {
    if (m_busy) return;
    setBusy(true);
    auto db = m_cells.read(databaseProvider);
    QPointer<BackupRestoreScreen> self(this);
    // The export may outlast the page, so the closure goes through a guarded pointer. With 50 of
    // 200 done it shows 25.
    const auto progress = [self](qint64 done, qint64 total) {
        if (self) self->showProgress(tx("backup_progress_writing").arg(percent(done, total)));
    };
    const QFuture<std::optional<QString>> exported =
        startedFuture<std::optional<QString>>([db, progress] { return BackupService::exportBackup(*db, progress); });
    // The page itself is the receiver here, unlike in the restore, because nothing is left to do
    // once it is gone.
    whenFinished(exported, this, [this](QFuture<std::optional<QString>> done) {
        // Gone meanwhile, the page is told nothing: the file is written all the same.
        setBusy(false);
        try {
            // A failed export comes out of resultOf() as an exception. A result without a path
            // ends quietly: the buttons come back and no message is shown.
            const auto path = resultOf(done);
            if (path && showing()) SnackBar::show(this, tx("backup_saved") + *path, SnackBar::Kind::Success, 6000);
        } catch (...) {
            if (showing()) SnackBar::show(this, tx("backup_failed") + failureText(std::current_exception()), SnackBar::Kind::Error);
        }
    });
}

void BackupRestoreScreen::handleImport() {
    // The three texts are the question's title, its body and the label of the confirming button,
    // in the order askThen() passes them on.
    askThen({tx("backup_restore_question_title"), tx("backup_restore_question_text"), tx("backup_restore_question_confirm")},
            true, &BackupRestoreScreen::importConfirmed);
}

// Asks first and calls the given member only on yes. The busy flag is tested here and again in the
// confirmed step, because the answer arrives later and other work may have started meanwhile.
void BackupRestoreScreen::askThen(const std::array<QString, 3>& question, bool dangerous, void (BackupRestoreScreen::*confirmed)()) {
    if (m_busy) return;
    QPointer<BackupRestoreScreen> self(this);
    whenFinished(confirmAction(this, question[0], question[1], question[2], dangerous), this, [self, confirmed](bool yes) {
        if (yes && self) (self->*confirmed)();
    });
}

void BackupRestoreScreen::importConfirmed() {
    if (m_busy) return;
    setBusy(true);
    // The job's closure holds this pointer too, so the job does not depend on the page to reach
    // the database.
    auto db = m_cells.read(databaseProvider);
    QPointer<BackupRestoreScreen> self(this);
    // All of the file read, the restore turns to checking the database inside it.
    const auto progress = [self](qint64 done, qint64 total) {
        if (!self) return;
        // With 30 of 120 read the line shows 25 percent; at 120 of 120, or when the total is zero,
        // it turns to the checking text.
        self->showProgress(done < total ? tx("backup_progress_reading").arg(percent(done, total)) : tx("backup_progress_checking"));
    };
    whenFinished(startedFuture<bool>([db, progress] { return BackupService::importBackup(*db, progress); }),
                 QCoreApplication::instance(), [self](QFuture<bool> done) {
                     bool restored = false;
                     try {
                         restored = resultOf(done);
                     } catch (...) {
                         // With the page gone there is nowhere to show the failure, and the
                         // program carries on without ending.
                         if (!self) return;
                         self->setBusy(false);
                         if (self->showing())
                             SnackBar::show(self, tx("restore_failed") + failureText(std::current_exception()), SnackBar::Kind::Error);
                         return;
                     }
                     // The database is closed and replaced: the program ends whether or not the page is
                     // still there, and starts again on the restored books.
                     if (restored) {
                         // The page is left busy on this path, so its buttons stay disabled until
                         // the process is gone.
                         Platform::processExit().exit(0);
                         return;
                     }
                     // Here nothing was restored and nothing failed; the buttons come back without
                     // a message.
                     if (self) self->setBusy(false);
                 });
}

// Needs no question, unlike the cloud restore. Both go through runSync(), where the flag tells
// them apart.
void BackupRestoreScreen::handleCloudBackup() { runSync(false); }

void BackupRestoreScreen::handleCloudRestore() {
    askThen({tx("backup_cloud_question_title"), tx("backup_cloud_question_text"), tx("backup_cloud_question_confirm")},
            false, &BackupRestoreScreen::cloudRestoreConfirmed);
}

void BackupRestoreScreen::cloudRestoreConfirmed() { runSync(true); }

// A restore pulls every row again (a full sync) and replaces the books the screens show.
void BackupRestoreScreen::runSync(bool restore) {
    if (m_busy) return;
    setBusy(true);
    QPointer<BackupRestoreScreen> self(this);
    CellContainer* cells = &m_cells;
    // The callback belongs to the application and may run after the container is gone; the guarded
    // pointer is then null and the refresh is skipped.
    QPointer<CellContainer> alive(cells);
    const QFuture<SyncResult> synced =
        startedFuture<SyncResult>([cells, restore] { return cells->read(cloudSyncServiceProvider)->syncNow(restore); });
    whenFinished(synced, QCoreApplication::instance(), [self, alive, restore](QFuture<SyncResult> done) {
        // The pulled books replace what the screens show, whether or not this page is still up.
        if (restore && alive) {
            // Done before the result is looked at, so the company is read again after a failed
            // restore as well.
            alive->invalidate(currentCompanyProvider);
            alive->invalidate(activeCompanyIdProvider);
        }
        if (!self) return;
        // Comes before resultOf(), which can throw, so the buttons come back on both paths.
        self->setBusy(false);
        try {
            // A sync can fail in two ways: as a result with success false, whose own message is
            // shown as it is, or as an exception, which gets a prefix naming the restore or the
            // backup.
            const SyncResult r = resultOf(done);
            if (self->showing()) SnackBar::show(self, r.message, r.success ? SnackBar::Kind::Success : SnackBar::Kind::Error);
        } catch (...) {
            const QString failed = tx(restore ? "cloud_restore_error" : "cloud_backup_error");
            if (self->showing()) SnackBar::show(self, failed + failureText(std::current_exception()), SnackBar::Kind::Error);
        }
    });
}

}  // namespace kesto
