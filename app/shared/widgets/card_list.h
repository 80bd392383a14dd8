// A scrolling column of raised cards, one per record, driven by the keyboard as well as the
// mouse: Up/Down (and Home/End, Page Up/Down) move between cards, Enter opens the focused
// one. A deletable card can be swiped from the end towards the start (or Delete pressed on
// it), with a red band and a bin behind it meanwhile; past the threshold the list asks whether
// to delete, and only a confirmed card goes (`swiped`), a cancelled one slides back. A list of
// things that are no records of the books (notifications) may delete at once instead.
#pragma once

#include "core/theme/neumorphic_box.h"

#include <QScrollArea>
#include <QStringList>
#include <QWidget>
#include <QHash>
#include <functional>
#include <type_traits>
#include <optional>

class QVBoxLayout;

namespace kesto {

class CardColumn;

// A list card that is its own raised box: no box widget inside it, a widget fewer a card.
class CardRow : public NeumorphicBox {
    Q_OBJECT
public:
    // The row takes ownership of `content`; `key` identifies the record (kept focus, tests).
    CardRow(QWidget* content, const QString& key, QWidget* parent = nullptr);

    QString key() const { return m_key; }
    // The record the card now shows (a card given to another record, see CardList::setRebinder).
    void setKey(const QString& key) { m_key = key; }
    void setDeletable(bool deletable) { m_deletable = deletable; }
    bool isDeletable() const { return m_deletable; }
    // Offset of the card while swiping (negative towards the left).
    int swipeOffset() const { return shift(); }
    QSize minimumSizeHint() const override;

    // Share of the width a swipe must cover to delete.
    static constexpr double swipeThreshold = 0.4;

    // Back to rest after a swipe that was not confirmed.
    void resetSwipe();
    // Hides the card (the owner deletes the record and the list refills without it).
    void remove();
    // What the card was made from, as its list's stamp says (kept across a refresh when equal).
    std::optional<size_t> stamp() const { return m_stamp; }
    void setStamp(std::optional<size_t> stamp) { m_stamp = stamp; }

signals:
    void activated(const QString& key);
    // A swipe past the threshold, or Delete: the list asks before it reports `swiped`.
    void deleteRequested(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void paintUnder();
    QString m_key;
    bool m_deletable = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressAt;
    std::optional<size_t> m_stamp;
};

class CardList : public QScrollArea {
    Q_OBJECT
public:
    explicit CardList(QWidget* parent = nullptr);

    // Replaces the cards; focus stays on the card with the same key when there is one.
    void setRows(const QList<CardRow*>& rows);
    // The same, with headings between the cards (a summary, a day with its total): each stands
    // before the card of its index (or after the last one); the list owns them, the keyboard
    // passes over them.
    using Heading = QPair<int, QWidget*>;
    void setRows(const QList<CardRow*>& rows, const QList<Heading>& headings);
    // For lists that can run to thousands of records: one key per record, and `make(i)` builds
    // the card of record i when it is first needed (near the view, focused by the keyboard,
    // asked for by key). The cards in view are built at once; the rest stand in at the height
    // of the cards built so far until they are scrolled to.
    //
    // With a stamp (`stamp(i)`: a hash of what record i's card shows), a card already built for
    // the same key and stamp is kept instead of made again: a refresh or a search that still
    // lists a record costs nothing for its card.
    using CardMaker = std::function<CardRow*(int index)>;
    using CardStamp = std::function<size_t(int index)>;
    void setRows(const QStringList& keys, CardMaker make, const QList<Heading>& headings = {}, CardStamp stamp = {});
    // The same with headings that are built as they come near the view too: one before the
    // card of each index in `headingsAt` (in order), `makeHeading(n)` making the n-th.
    using HeadingMaker = std::function<QWidget*(int heading)>;
    void setRows(const QStringList& keys, CardMaker make, const QList<int>& headingsAt, HeadingMaker makeHeading,
                 CardStamp stamp = {});
    // The same for a list of records: `keyOf(record)` gives each key, `make(record)` its card.
    template <typename T, typename KeyOf, typename Make>
    void setRecords(const QList<T>& records, KeyOf keyOf, Make make, const QList<Heading>& headings = {}) {
        QStringList keys;
        keys.reserve(records.size());
        for (const T& r : records) keys << keyOf(r);
        setRows(keys, [records, make](int i) -> CardRow* { return make(records[i]); }, headings);
    }
    // The same with stamps: `stampOf(record)` hashes what the record's card shows.
    template <typename T, typename KeyOf, typename Make, typename StampOf>
        requires std::is_invocable_r_v<size_t, StampOf, const T&>
    void setRecords(const QList<T>& records, KeyOf keyOf, Make make, StampOf stampOf, const QList<Heading>& headings = {}) {
        QStringList keys;
        keys.reserve(records.size());
        for (const T& r : records) keys << keyOf(r);
        setRows(keys, [records, make](int i) -> CardRow* { return make(records[i]); }, headings,
                [records, stampOf](int i) -> size_t { return stampOf(records[i]); });
    }
    // A card whose record left the list may be given to a new record instead of a new card
    // being made: `rebind(card, i)` shows record i on it and says whether it could (the list
    // then sets its key and stamp). A search that changes the cards in view builds none.
    using CardRebinder = std::function<bool(CardRow* card, int index)>;
    void setRebinder(CardRebinder rebind) { m_rebind = std::move(rebind); }
    // The cards built so far, in order (every card, for a list given its cards).
    QList<CardRow*> rows() const;
    // Every record's key, built or not.
    QStringList keys() const { return m_keys; }
    // The card of this record, built if it was not yet; nullptr for an unknown key.
    CardRow* row(const QString& key);
    // Empty room under the last card (for a floating button over the list).
    void setBottomPadding(int pixels);
    // Gives focus to the first card (the list's way in from a search field, say).
    void focusFirst();
    // The question asked before a card is deleted. `%1` in the title stands for the card's
    // accessible name. Defaults: "Delete %1?" and "This cannot be undone."
    void setDeleteQuestion(const QString& title, const QString& message, const QString& confirmText = {});
    // Asks about the card with this key, as a swipe or Delete on it does.
    void askToDelete(const QString& key);
    // A swipe or Delete removes the card at once, with no question.
    void setDeletesWithoutAsking(bool atOnce) { m_deleteAtOnce = atOnce; }

    // Cards built at once by a list given keys and a maker, before it is shown.
    static constexpr int firstBuilt = 10;

signals:
    void activated(const QString& key);
    // A card whose deletion the user confirmed (or swiped away, when no question is asked).
    void swiped(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void moveFocus(int from, int to);
    void askToDelete(CardRow* row);
    void replace(const QStringList& keys, CardMaker make, const QList<Heading>& headings, CardStamp stamp);
    // Deletes the cards of the last rows that no record of the new ones took over.
    void dropSpares();
    CardRow* build(int index);
    // A spare card whose record left, given to record `index`; nullptr if none.
    CardRow* rebound(int index, size_t stamp);
    // Places a card kept from the last rows as record `index`'s.
    CardRow* reuse(int index, CardRow* card);
    void buildHeading(int heading);
    // Takes a new card into the column as record `index`'s.
    CardRow* adopt(int index, CardRow* row);
    // The card of record `index`, built and the column placed again if it was not yet.
    CardRow* placed(int index);
    // Builds the cards that lie in or near the visible part of the list.
    void buildNearView();
    // After a replace by keys: the first cards, then those near the view at the width they keep.
    void buildFirstAndNearView();
    // Shows or hides the scroll bar for the rows now, before the next paint (the scroll area
    // learns of new rows at its next layout, after the cards were drawn at the old width).
    void fitScrollBar();
    // How far beyond the view cards are built (pixels), and how many a refresh builds before it
    // knows where the view is.
    int nearSpan() const;
    int builtUpFront() const;
    CardColumn* m_body;
    QString m_deleteTitle;
    QString m_deleteMessage;
    QString m_deleteConfirm;
    bool m_deleteAtOnce = false;
    QStringList m_keys;
    CardMaker m_make;
    CardStamp m_stamp;
    HeadingMaker m_makeHeading;
    // Cards of the rows before the last replace, by key, until the new rows take them over.
    QHash<QString, CardRow*> m_spares;
    CardRebinder m_rebind;
    // Keys of the spares no record near the view takes back: cards free to show another record.
    QStringList m_free;
    bool m_building = false;
    // A new list with no cards to take back builds the cards in view alone (see
    // buildFirstAndNearView).
    bool m_viewOnly = false;
};

}  // namespace kesto
