// The frame every labelled field of a form shares: a bold caption above, the input on a pressed
// surface, and a red message below while its check fails. The text fields, amounts, dates and
// drop-downs are built on it, so they line up in one column.
#pragma once

#include <QWidget>

class QHBoxLayout;

namespace kesto {

class NeumorphicBox;
class TextLabel;

class FieldFrame : public QWidget {
    Q_OBJECT
public:
    explicit FieldFrame(const QString& label, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const;
    void setCaptionVisible(bool visible);
    // An empty message hides it.
    void setError(const QString& message);
    QString error() const;
    NeumorphicBox* surface() const { return m_surface; }

protected:
    // The row inside the surface; subclasses put their input (and any prefix or button) in it.
    QHBoxLayout* row() const { return m_row; }
    // Called when the label changes, so a subclass can keep its hint in step.
    virtual void labelChanged(const QString&) {}
    void changeEvent(QEvent* event) override;

private:
    TextLabel* m_caption;
    NeumorphicBox* m_surface;
    QHBoxLayout* m_row;
    TextLabel* m_error;
};

// The parts of a field laid out as every field of the kit has them (the phone field shares it):
// `inner` on the pressed surface, the caption above and the error below, both set in past the
// surface's shadow band; `errorGap` is the room under the error. A wrapping error fills its row;
// one that does not (`errorFills` false) keeps its own width at the leading side.
void layOutField(QWidget* field, QWidget* caption, NeumorphicBox* surface, QWidget* inner, QWidget* error, int errorGap,
                 bool errorFills = true);

// Text alignment of an input at the reading side: right in right-to-left layouts, left otherwise.
Qt::Alignment readingSide(Qt::LayoutDirection direction);

}  // namespace kesto
