// A round logo to pick: the chosen image cut to the circle, or an add-photo sign (with an
// optional word under it) on a soft brand tint. A click, Enter or Space asks for a file.
#pragma once

#include <QImage>
#include <QWidget>

namespace kesto {

class LogoPicker : public QWidget {
    Q_OBJECT
public:
    explicit LogoPicker(int diameter, const QString& caption = {}, QWidget* parent = nullptr);

    // An empty path (or one that holds no image) shows the add-photo sign again.
    void setImagePath(const QString& path);
    bool hasImage() const { return !m_image.isNull(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_caption;
    QImage m_image;
};

}  // namespace kesto
