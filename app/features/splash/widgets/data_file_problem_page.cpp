/*
 * Stands in for the rest of the start when the data file cannot be used. showDataFileProblem logs
 * the problem and lays the page over the splash; the constructor then picks title, text, accent
 * and buttons from the problem's kind. A restore goes from question to import to the end of the
 * process, so the file that was put in place is opened by a fresh start and not by this run.
 * m_busy guards that path, and m_restore stays null for a problem a backup cannot mend.
 */
#include "features/splash/widgets/data_file_problem_page.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/services/backup_service.h"
#include "core/state/app_providers.h"
#include "core/state/when_finished.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/started_future.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/text_label.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kesto {
namespace {

using Kind = DataFileProblem::Kind;

// Paths, versions and SQLite's words read left to right inside a right-to-left sentence.
QString isolated(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

// The list is isolated as one run after joining, so the names and the commas between them keep
// their left-to-right order together.
QString tableList(const QStringList& tables) { return isolated(tables.join(QStringLiteral(", "))); }

}  // namespace

// The two read-only kinds share a title and differ in textOf. The switch has no default, so a
// compiler that warns about unhandled enum values can point out a new kind; CannotOpen leaves the
// switch for the return below, which also serves any value without a case.
QString DataFileProblemPage::titleOf(const DataFileProblem& p) {
    switch (p.kind) {
    case Kind::NewerVersion: return tx("data_file_newer_title");
    case Kind::ForeignFile: return tx("data_file_foreign_title");
    case Kind::MissingTables: return tx("data_file_missing_title");
    case Kind::Damaged: return tx("data_file_damaged_title");
    case Kind::ReadOnly:
    case Kind::ReadOnlyFolder: return tx("data_file_read_only_title");
    case Kind::AlreadyOpen: return tx("data_file_already_open_title");
    case Kind::CannotOpen: break;
    }
    return tx("data_file_cannot_open_title");
}

QString DataFileProblemPage::textOf(const DataFileProblem& p) {
    switch (p.kind) {
    case Kind::NewerVersion:
        // Both numbers go into one arg() call: %1 is the version found in the file, %2 the one
        // this program works with. A file at 9 under a program at 7 fills in 9, then 7.
        return tx("data_file_newer_text").arg(isolated(QString::number(p.version)), isolated(QString::number(AppDatabase::schemaVersion)));
    case Kind::ForeignFile: return tx("data_file_foreign_text").arg(tableList(p.tables));
    case Kind::MissingTables: return tx("data_file_missing_text").arg(tableList(p.tables));
    case Kind::Damaged: return tx("data_file_damaged_text").arg(isolated(p.detail));
    case Kind::ReadOnly: return tx("data_file_read_only_text");
    case Kind::ReadOnlyFolder: return tx("data_file_read_only_folder_text");
    case Kind::AlreadyOpen: return tx("data_file_already_open_text");
    case Kind::CannotOpen: break;
    }
    return tx("data_file_cannot_open_text").arg(isolated(p.detail));
}

DataFileProblemPage::DataFileProblemPage(CellContainer& cells, DataFileProblem problem, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_problem(std::move(problem)) {
    setObjectName(QStringLiteral("DataFileProblemPage"));
    // Children without a direction of their own inherit this one, so the heading and the button
    // row are mirrored in a right-to-left language.
    setLayoutDirection(textDirection());
    // Red is kept for the two kinds where the contents themselves are broken; the others leave the
    // file whole but unusable here, and get the warning colour.
    const bool damage = m_problem.kind == Kind::Damaged || m_problem.kind == Kind::MissingTables;
    const QColor accent = damage ? NeumorphicTheme::danger() : NeumorphicTheme::warning();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(14);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(14);
    heading->addWidget(new IconTile(AppIcon::Warning, accent, 52), 0, Qt::AlignTop);
    auto* title = new TextLabel(titleOf(m_problem), 21, QFont::Bold);
    title->setObjectName(QStringLiteral("dataFileTitle"));
    title->setWordWrap(true);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    auto* text = new TextLabel(textOf(m_problem), 14, QFont::Normal, TextLabel::Tone::Secondary);
    text->setObjectName(QStringLiteral("dataFileText"));
    text->setWordWrap(true);
    column->addWidget(text);

    // Where the file is, on an inset strip that can be selected and copied.
    // The label sits right over the strip: the strip's shadow band is its gap.
    auto* where = new QVBoxLayout;
    where->setSpacing(0);
    where->addWidget(new TextLabel(tx("data_file_location"), 12, QFont::DemiBold, TextLabel::Tone::Secondary));
    auto* path = new TextLabel(isolated(m_problem.path), 13, QFont::Normal);
    path->setObjectName(QStringLiteral("dataFilePath"));
    path->setWordWrap(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* pathBox = new NeumorphicBox(path);
    pathBox->setPressed(true);
    pathBox->setRadius(12);
    pathBox->setInsets(QMargins(14, 10, 14, 10));
    where->addWidget(pathBox);
    column->addLayout(where);

    auto* untouched = new TextLabel(tx("data_file_untouched"), 13, QFont::Normal, TextLabel::Tone::Secondary);
    untouched->setObjectName(QStringLiteral("dataFileUntouched"));
    untouched->setWordWrap(true);
    untouched->setItalic(true);
    column->addWidget(untouched);

    // Starts hidden and is shown by a failed restore. failureText() goes by this visibility, so
    // hiding the label is what clears the reported failure.
    m_failure = new TextLabel({}, 13, QFont::DemiBold);
    m_failure->setObjectName(QStringLiteral("dataFileFailure"));
    m_failure->setColor(NeumorphicTheme::errorText());
    m_failure->setWordWrap(true);
    m_failure->hide();
    column->addWidget(m_failure);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    // Alone, Quit is the main action and takes the brand colour; beside Restore it steps back to
    // slate.
    m_quit = new ColorButton(tx("data_file_quit"), m_problem.restoreHelps() ? NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Slate)
                                                                            : NeumorphicTheme::colors().brand);
    m_quit->setObjectName(QStringLiteral("dataFileQuit"));
    m_quit->setMinimumWidth(140);
    connect(m_quit, &QAbstractButton::clicked, this, [] { Platform::processExit().exit(0); });
    buttons->addWidget(m_quit);
    // Without this branch m_restore stays null, which is why setBusy() and the focus code below
    // test it.
    if (m_problem.restoreHelps()) {
        m_restore = new ColorButton(tx("data_file_restore"), NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Orange).darker(115));
        m_restore->setObjectName(QStringLiteral("dataFileRestore"));
        m_restore->setLeadingIcon(AppIcon::Restore);
        m_restore->setMinimumWidth(200);
        connect(m_restore, &QAbstractButton::clicked, this, &DataFileProblemPage::restore);
        buttons->addWidget(m_restore);
    }
    column->addLayout(buttons);

    auto* card = new NeumorphicBox(content);
    card->setInsets(QMargins(28, 26, 28, 26));
    card->setMaximumWidth(640);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Centred by stretches, not by alignment: an aligned item would be given the height its
    // wrapped texts take at the full width of the page, and be squeezed at its own.
    auto* row = new QHBoxLayout;
    // The card's stretch of 1000 against 1 and 1 gives it nearly the whole row until it reaches
    // its maximum of 640; the rest is then split evenly. A page 1264 wide has 1200 inside its
    // margins, so about 280 is left on either side.
    row->addStretch(1);
    row->addWidget(card, 1000);
    row->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);
    // One part of the spare height above and two below: with 300 to spare the card sits 100 from
    // the top margin, a little over the middle.
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(2);

    QWidget* first = m_restore ? static_cast<QWidget*>(m_restore) : m_quit;
    // showDataFileProblem gives the focus to the page, and this proxy hands it on to Restore, or
    // to Quit where there is no Restore.
    setFocusProxy(first);
    // Quit is created first and would come first in the tab order; this puts Restore ahead of it,
    // in line with the focus.
    if (m_restore) setTabOrder(m_restore, m_quit);
}

// isVisible() is also false while the page itself is not on screen, so the text reads as empty
// then too.
QString DataFileProblemPage::failureText() const { return m_failure->isVisible() ? m_failure->fullText() : QString(); }

void DataFileProblemPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An opaque fill, because the splash goes on painting its mark underneath.
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

// Quit is off as well, so the program cannot be ended from this page while the file is being
// replaced.
void DataFileProblemPage::setBusy(bool busy) {
    m_busy = busy;
    if (m_restore) m_restore->setBusy(busy);
    m_quit->setEnabled(!busy);
}

void DataFileProblemPage::restore() {
    if (m_busy) return;
    QPointer<DataFileProblemPage> self(this);
    const QFuture<bool> answer = confirmAction(this, tx("backup_restore_question_title"), tx("backup_restore_question_text"),
                                               tx("backup_restore_question_confirm"), true);
    // The answer comes later, and m_busy is not set until a yes. A second call can therefore get
    // past the first check, and the repeated test here keeps it from starting a second import.
    whenFinished(answer, this, [self](bool yes) {
        if (!yes || !self || self->m_busy) return;
        self->m_failure->hide();
        self->setBusy(true);
        // The handle is copied into the work, which then needs neither this page nor m_cells.
        auto db = self->m_cells.read(databaseProvider);
        // Restored, the program ends even when this page has gone meanwhile.
        whenFinished(startedFuture<bool>([db] { return BackupService::importBackup(*db); }), QCoreApplication::instance(),
                     [self](QFuture<bool> done) {
                         try {
                             // Closed and replaced: the next start opens the restored books.
                             if (resultOf(done)) {
                                 Platform::processExit().exit(0);
                                 return;
                             }
                         } catch (...) {
                             // With the page gone there is nowhere to show the failure, and it is
                             // dropped.
                             if (!self) return;
                             // The namespace is spelled out because the member failureText() would
                             // otherwise hide the free function that turns an exception into
                             // words.
                             self->m_failure->setText(tx("restore_failed") + kesto::failureText(std::current_exception()));
                             self->m_failure->show();
                         }
                         // Reached after a failure and also after a false result, which brings the
                         // buttons back without a message.
                         if (self) self->setBusy(false);
                     });
    });
}

// The splash is the page's parent and deletes it; the returned pointer is for looking at, not for
// owning.
DataFileProblemPage* showDataFileProblem(QWidget& splash, CellContainer& cells, const DataFileProblem& problem) {
    qWarning().noquote() << "[Splash] The data file cannot be used:" << problem.describe();
    auto* page = new DataFileProblemPage(cells, problem, &splash);
    // A widget holds one layout at a time, so an existing one is reused and its margins cleared to
    // let the page reach the edges.
    auto* layout = splash.layout() ? splash.layout() : new QVBoxLayout(&splash);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // A child made under a parent already on screen starts hidden, so it is shown before it is
    // given the focus.
    page->show();
    page->setFocus();
    return page;
}

}  // namespace kesto
