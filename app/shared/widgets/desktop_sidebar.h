// The collapsible navigation sidebar of the desktop shell: the business the user works in,
// five groups of entries, and a bottom bar with search, cloud sync, the notification bell,
// sign-out and the light/dark switch.
#pragma once

#include "core/state/cell.h"
#include "shared/widgets/app_icons.h"

#include <QFuture>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace kesto {

struct NavItem {
    const char* labelKey;  // looked up through tx()
    AppIcon icon;
    const char* path;
    QRgb accent;
};

struct NavGroup {
    const char* title;  // fixed English, shown upper-case
    QList<NavItem> items;
};

// The bell's badge: nothing for 0, the count up to 9, "9+" from ten on.
QString sidebarBadgeText(int count);

// The entries in display order.
const QList<NavGroup>& sidebarGroups();

class NavTile;
class SidebarIconButton;

class DesktopSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int collapsedWidth = 68;
    static constexpr int expandedWidth = 260;
    static constexpr int animationMs = 220;

    explicit DesktopSidebar(const QString& currentPath, QWidget* parent = nullptr);

    void setCurrentPath(const QString& path);
    QString currentPath() const { return m_currentPath; }
    // The entry rule: "/dashboard" only when exact, every other entry by prefix.
    static bool isActive(const QString& entryPath, const QString& currentPath);
    bool isCollapsed() const { return m_collapsed; }
    QString companyName() const;
    int unreadCount() const { return m_unread; }

signals:
    void signOutFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildHeader(QVBoxLayout* column);
    void buildGroups(QVBoxLayout* column);
    void buildBottomBar(QVBoxLayout* column);
    void applyCollapsed(bool collapsed, bool animate);
    void applyCompany(const QString& companyId, const QString& name);
    void applyTheme();
    void applyDirection();
    void navigate(const QString& path, bool push);
    void signOut();

    QString m_currentPath;
    bool m_collapsed = false;
    int m_unread = 0;
    QString m_companyId;
    CellSubscription m_unreadSubscription;
    QVariantAnimation m_widthAnimation;

    QWidget* m_expandedHeader = nullptr;
    QWidget* m_collapsedHeader = nullptr;
    QLabel* m_companyLabel = nullptr;
    QWidget* m_companyChip = nullptr;
    QList<QLabel*> m_groupTitles;
    QList<QWidget*> m_groupDividers;
    QList<NavTile*> m_tiles;
    QWidget* m_bottomRow = nullptr;
    QWidget* m_bottomColumn = nullptr;
    QList<SidebarIconButton*> m_bells;
    SidebarIconButton* m_themeButton = nullptr;
};

}  // namespace kesto
