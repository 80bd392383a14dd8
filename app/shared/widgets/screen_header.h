// The bar at the top of a routed page: an optional back arrow at the start, the title centred
// on the page, and action buttons at the end. Mirrors with the layout direction.
#pragma once

#include "core/routing/page_header.h"

#include <QPointer>

class QHBoxLayout;
class QVBoxLayout;

namespace kesto {

class AppRouter;
class IconButton;
class TextLabel;

class ScreenHeader : public PageHeader {
    Q_OBJECT
public:
    explicit ScreenHeader(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setBackVisible(bool visible) override;
    bool backArrowHidden() const override;
    IconButton* backButton() const { return m_back; }
    // The header takes ownership; actions sit at the end side in the order added.
    void addAction(QWidget* action);
    // The back arrow shows while `router` has a page below (checked each time the header is
    // shown) and a click on it goes back there.
    void followRouter(AppRouter* router);
    // A header for a page that frames it with its own margins: no margins of its own, 48 high,
    // following the router.
    static ScreenHeader* forPage(AppRouter* router, QWidget* parent);
    // The same for a header there is already.
    void fitToPage(AppRouter* router);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTitle();
    IconButton* m_back;
    TextLabel* m_title;
    QString m_titleText;
    QHBoxLayout* m_actions;
    QPointer<AppRouter> m_router;
};

// Lays `page` out as `header` over a column at most `maxWidth` wide, centred below it; returns
// the column's layout (16 in from the sides, 8 above the foot) for the page's body.
QVBoxLayout* headerOverColumn(QWidget* page, ScreenHeader* header, int maxWidth);

}  // namespace kesto
