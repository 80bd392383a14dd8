#include "features/settings/screens/backup_restore_screen.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/app_routes.h"
#include "core/services/backup_service.h"
#include "core/services/cloud_sync_provider.h"
#include "core/state/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/auth/data/account_providers.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

namespace {

// The accents of the four actions, from the theme's swatches.
QColor blue() { return NeumorphicTheme::colors().brand; }
QColor orange() { return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Orange); }
QColor darkOrange() { return orange().darker(135); }
QColor darkBlue() { return NeumorphicTheme::colors().brand.darker(160); }
// The dark blue()'s icons are lost on the dark surface; there they take the brand blue().
QColor darkBlueIcon() { return NeumorphicTheme::isDark() ? NeumorphicTheme::colors().brand : darkBlue(); }
QColor teal() { return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Teal); }

template <typename T>
QFuture<T> started(const std::function<QFuture<T>()>& start) {
    try {
        return start();
    } catch (...) {
        return QtFuture::makeExceptionalFuture<T>(std::current_exception());
    }
}

QWidget* actionCard(AppIcon icon, const QColor& accent, const QString& title, const QString& text, ColorButton* button, bool dangerous) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(new IconTile(icon, accent, 44, inner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* heading = new TextLabel(title, 16, QFont::Bold, TextLabel::Tone::Primary, inner);
    if (dangerous) heading->setColor(darkOrange());
    texts->addWidget(heading);
    auto* body = new TextLabel(text, 13, QFont::Normal, TextLabel::Tone::Secondary, inner);
    body->setWordWrap(true);
    texts->addWidget(body);
    top->addLayout(texts, 1);
    column->addLayout(top);
    column->addWidget(button);
    return new NeumorphicBox(inner);
}

}  // namespace

BackupRestoreScreen::BackupRestoreScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("BackupRestoreScreen"));
    setLayoutDirection(textDirection());
    m_header = new ScreenHeader(this);
    m_header->setTitle(tx("data_backup_restore"));
    m_header->setBackVisible(true);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 24);
    column->setSpacing(16);

    auto* info = new QWidget;
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->setSpacing(14);
    infoRow->addWidget(new IconTile(AppIcon::Sync, NeumorphicTheme::colors().brand, 44, info), 0, Qt::AlignTop);
    auto* infoTexts = new QVBoxLayout;
    infoTexts->addWidget(new TextLabel(tx("backup_info_title"), 16, QFont::Bold, TextLabel::Tone::Primary, info));
    auto* infoText = new TextLabel(tx("backup_info_text"), 13, QFont::Normal, TextLabel::Tone::Secondary, info);
    infoText->setWordWrap(true);
    infoTexts->addWidget(infoText);
    infoRow->addLayout(infoTexts, 1);
    column->addWidget(new NeumorphicBox(info));

    struct Action {
        const char *title, *text, *button;
        QColor accent;
        AppIcon icon;
        bool dangerous;
        void (BackupRestoreScreen::*handler)();
        const char* name;
    };
    const Action actions[] = {
        {"backup_create_title", "backup_create_text", "backup_create_button", blue(), AppIcon::Document, false,
         &BackupRestoreScreen::handleExport, "exportBackup"},
        {"backup_restore_title", "backup_restore_text", "backup_restore_button", orange(), AppIcon::Sync, true,
         &BackupRestoreScreen::handleImport, "importBackup"},
        {"backup_cloud_title", "backup_cloud_text", "backup_cloud_button", darkBlueIcon(), AppIcon::Sync, false,
         &BackupRestoreScreen::handleCloudBackup, "cloudBackup"},
        {"backup_cloud_restore_title", "backup_cloud_restore_text", "backup_cloud_restore_button", teal(), AppIcon::Sync, false,
         &BackupRestoreScreen::handleCloudRestore, "cloudRestore"},
    };
    for (int i = 0; i < 4; ++i) {
        const Action& a = actions[i];
        auto* button = new ColorButton(tx(a.button), a.dangerous ? darkOrange() : i == 2 ? darkBlue() : a.accent);
        button->setObjectName(QLatin1String(a.name));
        m_buttons[i] = button;
        connect(button, &QAbstractButton::clicked, this, a.handler);
        if (i == 2) {
            auto* heading = new QHBoxLayout;
            heading->setContentsMargins(4, 8, 4, 0);
            heading->setSpacing(10);
            heading->addWidget(new IconTile(AppIcon::Sync, darkBlueIcon(), 30));
            heading->addWidget(new TextLabel(tx("backup_cloud_heading"), 17, QFont::Bold), 1);
            column->addLayout(heading);
        }
        column->addWidget(actionCard(a.icon, a.accent, tx(a.title), tx(a.text), button, a.dangerous));
    }
    m_spinner = new LoadingSpinner(page);
    m_spinner->hide();
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);

    page->setMaximumWidth(680);
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(16, 0, 16, 0);
    centring->addWidget(page);
    auto* scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(centred);
    scroll->viewport()->setAutoFillBackground(false);
    centred->setAutoFillBackground(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(scroll, 1);
    connect(m_header, &ScreenHeader::backClicked, this, &BackupRestoreScreen::goBack);
}

void BackupRestoreScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Left && event->modifiers() & Qt::AltModifier)) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BackupRestoreScreen::goBack() {
    auto router = m_cells.read(routerProvider);
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/settings"));
}

bool BackupRestoreScreen::showing() const { return m_cells.read(routerProvider)->isShowing(this); }

void BackupRestoreScreen::setBusy(bool busy) {
    m_busy = busy;
    for (ColorButton* b : m_buttons) b->setEnabled(!busy);
    m_spinner->setVisible(busy);
    // The indicator sits below the cards: bring it into view, so the work is seen to go on.
    if (busy)
        QTimer::singleShot(0, m_spinner, [this] {
            if (m_busy) m_scroll->ensureWidgetVisible(m_spinner, 0, 24);
        });
}

void BackupRestoreScreen::handleExport() {
    if (m_busy) return;
    setBusy(true);
    auto db = m_cells.read(databaseProvider);
    QPointer<BackupRestoreScreen> self(this);
    started<std::optional<QString>>([db] { return BackupService::exportBackup(*db); })
        .then(QCoreApplication::instance(), [self](QFuture<std::optional<QString>> done) {
            if (!self) return;  // the file is written all the same
            self->setBusy(false);
            try {
                const auto path = done.result();
                if (path && self->showing()) SnackBar::show(self, tx("backup_saved") + *path, SnackBar::Kind::Success, 6000);
            } catch (...) {
                if (self->showing()) SnackBar::show(self, tx("backup_failed") + failureText(std::current_exception()), SnackBar::Kind::Error);
            }
        });
}

void BackupRestoreScreen::handleImport() {
    if (m_busy) return;
    QPointer<BackupRestoreScreen> self(this);
    confirmAction(this, tx("backup_restore_question_title"), tx("backup_restore_question_text"), tx("backup_restore_question_confirm"), true)
        .then(this, [self](bool yes) {
            if (yes && self) self->importConfirmed();
        });
}

void BackupRestoreScreen::importConfirmed() {
    if (m_busy) return;
    setBusy(true);
    auto db = m_cells.read(databaseProvider);
    QPointer<BackupRestoreScreen> self(this);
    started<bool>([db] { return BackupService::importBackup(*db); })
        .then(QCoreApplication::instance(), [self](QFuture<bool> done) {
            bool restored = false;
            try {
                restored = done.result();
            } catch (...) {
                if (!self) return;
                self->setBusy(false);
                if (self->showing()) SnackBar::show(self, tx("restore_failed") + failureText(std::current_exception()), SnackBar::Kind::Error);
                return;
            }
            // The database is closed and replaced: the program ends whether or not the page is
            // still there, and starts again on the restored books.
            if (restored) {
                Platform::processExit().exit(0);
                return;
            }
            if (self) self->setBusy(false);
        });
}

void BackupRestoreScreen::handleCloudBackup() {
    if (m_busy) return;
    setBusy(true);
    QPointer<BackupRestoreScreen> self(this);
    CellContainer* cells = &m_cells;
    started<SyncResult>([cells] { return cells->read(cloudSyncServiceProvider)->syncNow(); })
        .then(QCoreApplication::instance(), [self](QFuture<SyncResult> done) {
            if (!self) return;
            self->setBusy(false);
            try {
                const SyncResult r = done.result();
                if (self->showing()) SnackBar::show(self, r.message, r.success ? SnackBar::Kind::Success : SnackBar::Kind::Error);
            } catch (...) {
                if (self->showing()) SnackBar::show(self, tx("cloud_backup_error") + failureText(std::current_exception()), SnackBar::Kind::Error);
            }
        });
}

void BackupRestoreScreen::handleCloudRestore() {
    if (m_busy) return;
    QPointer<BackupRestoreScreen> self(this);
    confirmAction(this, tx("backup_cloud_question_title"), tx("backup_cloud_question_text"), tx("backup_cloud_question_confirm"), false)
        .then(this, [self](bool yes) {
            if (yes && self) self->cloudRestoreConfirmed();
        });
}

void BackupRestoreScreen::cloudRestoreConfirmed() {
    if (m_busy) return;
    setBusy(true);
    QPointer<BackupRestoreScreen> self(this);
    CellContainer* cells = &m_cells;
    QPointer<CellContainer> alive(cells);
    started<SyncResult>([cells] { return cells->read(cloudSyncServiceProvider)->syncNow(true); })
        .then(QCoreApplication::instance(), [self, alive](QFuture<SyncResult> done) {
            // The pulled books replace what the screens show, whether or not this page is still up.
            if (alive) {
                alive->invalidate(currentCompanyProvider);
                alive->invalidate(activeCompanyIdProvider);
            }
            if (!self) return;
            self->setBusy(false);
            try {
                const SyncResult r = done.result();
                if (self->showing()) SnackBar::show(self, r.message, r.success ? SnackBar::Kind::Success : SnackBar::Kind::Error);
            } catch (...) {
                if (self->showing()) SnackBar::show(self, tx("cloud_restore_error") + failureText(std::current_exception()), SnackBar::Kind::Error);
            }
        });
}

}  // namespace kesto
