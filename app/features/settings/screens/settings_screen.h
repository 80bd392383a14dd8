// "/settings": the settings hub. The current business in a profile header (switch or add a
// business from there), the settings tiles in sections of two columns, and the danger zone,
// whose two tiles both end in erasing all data from this device.
#pragma once

#include "shared/widgets/scroll_page.h"

#include "core/state/cell.h"

#include "shared/widgets/app_icons.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>

class QGridLayout;
class QVBoxLayout;

namespace kesto {

class AsyncView;
class Company;
class SettingsTile;
class TextLabel;
class ProfileHeader;

class SettingsScreen : public ScrollPage {
    Q_OBJECT
public:
    explicit SettingsScreen(CellContainer& cells, QWidget* parent = nullptr);
    AsyncView* body() const { return m_body; }
    QList<SettingsTile*> tiles() const { return m_tiles; }
    SettingsTile* tile(const QString& title) const;
    ProfileHeader* profileHeader() const { return m_header; }

    void handleAddBusinessTapped();
    void showLogoutConfirm();
    void showConfirmDelete();
    void openWebsite();

private:
    void render();
    void rebuildTiles(const Company& company);
    void addSection(const QString& title, const QList<SettingsTile*>& tiles, bool danger = false);
    SettingsTile* makeTile(AppIcon icon, QColor accent, const QString& title, const QString& subtitle,
                           std::function<void()> action);
    void push(const QString& location);
    QCoro::Task<> addBusiness();
    QCoro::Task<> confirmAndErase(QString title, QString message, QString confirmText, AppIcon icon);

    AsyncView* m_body;
    QWidget* m_content;
    QVBoxLayout* m_sections;
    ProfileHeader* m_header;
    QList<SettingsTile*> m_tiles;
    QString m_tilesShownWith;
    CellSubscription m_companySub;
    CellSubscription m_accountsSub;
};

}  // namespace kesto
