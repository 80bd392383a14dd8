// A round logo to pick: the chosen image cut to the circle, or an add-photo sign (with an
// optional word under it) on a soft brand tint. A click, Enter or Space emits clicked; the
// screen then asks for the file:
//
//   connect(m_logo, &LogoPicker::clicked, this, [this] {
//       if (const auto path = m_logo->pickImage(tx("business_profile"))) m_logoPath = *path;
//   });
#pragma once

#include "shared/widgets/tap_surface.h"

#include <QImage>
#include <optional>

namespace kesto {

class LogoPicker : public TapSurface {
    Q_OBJECT
public:
    explicit LogoPicker(int diameter, const QString& caption = {}, QWidget* parent = nullptr);

    // An empty path (or one that holds no image) shows the add-photo sign again.
    void setImagePath(const QString& path);
    bool hasImage() const { return !m_image.isNull(); }
    // Asks for an image file (the dialog titled `dialogTitle`); a chosen one is shown and its
    // path returned, a cancel leaves the picker as it was.
    std::optional<QString> pickImage(const QString& dialogTitle);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QImage m_image;
};

}  // namespace kesto
