// The cell container: the app's shared, long-lived objects and states live in typed cells.
//
// A cell is a global constant that says how to compute its value. The value itself lives in
// a CellContainer (the app has one root container, tests make their own), which creates it
// lazily on first read, remembers which cells the computation watched, rebuilds it when one
// of those changes, tells listeners, and runs its disposal callbacks on invalidation and when
// the container is destroyed. Everything runs on the UI thread.
//
// Kinds of cell (each one line to declare, in the header of the feature that owns it).
// Always declare cells `inline const` in a header, never `extern` with a definition in a .cpp:
// app_core's objects are linked into both the App library and the programs using it, and
// only an inline variable is then constructed (and destroyed) once.
//
//   // plain: a value computed once, rebuilt when a watched cell changes
//   inline const Cell<std::shared_ptr<GLRepository>> glRepositoryProvider{"glRepositoryProvider",
//       [](CellRef ref) { return std::make_shared<GLRepository>(ref.watch(databaseProvider)); }};
//
//   // future: AsyncValue<T> fed by one QFuture
//   inline const FutureCell<int> answerProvider{"answerProvider",
//       [](CellRef) { return QtFuture::makeReadyFuture(42); }};
//
//   // stream: AsyncValue<T> fed by a sink, any number of times
//   inline const StreamCell<QList<Company>> companiesProvider{"companiesProvider",
//       [](CellRef ref, StreamSink<QList<Company>> sink) {
//           auto* watch = ref.watch(databaseProvider)->watchCompanies(ref.context());
//           QObject::connect(watch, &CompaniesWatch::rows, ref.context(),
//                            [sink](const QList<Company>& rows) { sink.add(rows); });
//       }};
//
//   // state notifier: the value is the notifier's state; writers call the notifier
//   class ThemeModeNotifier : public StateNotifier<bool> { ... setState(dark) ... };
//   inline const NotifierCell<ThemeModeNotifier> themeModeProvider{"themeModeProvider",
//       [](CellRef ref) { return std::make_unique<ThemeModeNotifier>(ref.watch(sharedPreferencesProvider)); }};
//
//   // state: one value that writers replace
//   inline const StateCell<bool> sidebarCollapsedProvider{"sidebarCollapsedProvider",
//       [](CellRef) { return false; }};
//
//   // family: one cell per argument, created on first use
//   inline const CellFamily<Cell<int>, QString> unreadCountProvider{"unreadCountProvider",
//       [](CellRef ref, const QString& companyId) { return ...; }};
//   container.read(unreadCountProvider(companyId));
//
// Using them:
//   CellContainer& cells = CellContainer::root();
//   bool dark = cells.read(themeModeProvider);
//   cells.notifier(themeModeProvider).toggle(!dark);
//   cells.set(sidebarCollapsedProvider, true);
//   cells.listen(sidebarCollapsedProvider, widget, [widget](bool collapsed) { ... });
//   cells.invalidate(companiesProvider);            // recompute (and its dependants)
//
// Tests replace a cell's computation:
//   CellContainer cells({sharedPreferencesProvider.overrideWithValue(prefs),
//                        unreadCountProvider.overrideWith([](CellRef, const QString&) { return 3; })});
//
// Inside a computation, `ref.watch` reads and subscribes (only while building); `ref.read`
// only reads. A CellRef may be copied into callbacks: once the cell is rebuilt or disposed it
// is no longer `mounted()`, its `context()` QObject is deleted (so connections made on it
// end) and its sinks ignore what they are given.
#pragma once

#include "core/state/async_value.h"
#include "core/state/when_finished.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace kesto {

class CellContainer;
class CellNodeBase;
struct CellRefState;
template <typename C, typename A>
class CellFamily;

// Identity of a cell; values live in containers, keyed by the cell's address.
class CellBase {
public:
    explicit CellBase(const char* name) : m_name(name) {}
    CellBase(const CellBase&) = delete;
    CellBase& operator=(const CellBase&) = delete;
    virtual ~CellBase() = default;
    const char* name() const { return m_name; }

protected:
    friend class CellContainer;
    template <typename, typename>
    friend class CellFamily;
    // `build` is the overriding computation (of the cell's Build type) or nullptr.
    virtual std::unique_ptr<CellNodeBase> createNode(CellContainer& container, const void* build) const = 0;

private:
    const char* m_name;
    const void* m_family = nullptr;
};

// A replacement computation for one cell or one whole family, given to a container.
class CellOverride {
public:
    CellOverride(const CellBase* cell, std::shared_ptr<const void> build) : m_cell(cell), m_build(std::move(build)) {}
    CellOverride(const void* family, std::function<std::shared_ptr<const void>(const CellBase&)> familyBuild)
        : m_family(family), m_familyBuild(std::move(familyBuild)) {}

private:
    friend class CellContainer;
    const CellBase* m_cell = nullptr;
    std::shared_ptr<const void> m_build;
    const void* m_family = nullptr;
    std::function<std::shared_ptr<const void>(const CellBase&)> m_familyBuild;
};

// Handle on a listener; cancel() is safe at any time, also after the container is gone.
class CellSubscription {
public:
    CellSubscription() = default;
    void cancel();
    // Cancels, and lets go of the cell's value when nothing else listens to it or watches it
    // (a screen of a long list closes): the next read builds it afresh.
    void release();
    bool active() const;

private:
    friend class CellContainer;
    CellSubscription(std::weak_ptr<CellContainer*> container, CellNodeBase* node, int id)
        : m_container(std::move(container)), m_node(node), m_id(id) {}
    std::weak_ptr<CellContainer*> m_container;
    CellNodeBase* m_node = nullptr;
    int m_id = 0;
};

// What a computation gets: access to other cells for one build of one cell.
class CellRef {
public:
    explicit CellRef(std::shared_ptr<CellRefState> state) : m_state(std::move(state)) {}

    // Reads another cell and rebuilds this one when it changes. Only while building.
    template <typename C>
    typename C::Value watch(const C& cell) const;
    // Reads another cell without subscribing.
    template <typename C>
    typename C::Value read(const C& cell) const;
    // The notifier of a notifier or state cell.
    template <typename C>
    typename C::Notifier& notifier(const C& cell) const;

    // Runs when this build ends: on rebuild, invalidation or container disposal (last first).
    void onDispose(std::function<void()> callback) const;
    // False once this build has ended; async callbacks check it before touching anything.
    bool mounted() const;
    // A QObject that lives exactly as long as this build (for connections and continuations).
    QObject* context() const;
    CellContainer& container() const;

private:
    friend class CellNodeBase;
    template <typename>
    friend class StreamCellNode;
    CellNodeBase& node() const;
    std::shared_ptr<CellRefState> m_state;
};

// Per-container state of one cell. Typed subclasses hold the value.
class CellNodeBase {
public:
    CellNodeBase(CellContainer& container, const CellBase& cell);
    virtual ~CellNodeBase();
    CellNodeBase(const CellNodeBase&) = delete;
    CellNodeBase& operator=(const CellNodeBase&) = delete;

    // Builds when never built or when a watched cell changed since.
    void ensureFresh();
    const CellBase& cell() const { return m_cell; }
    bool isBuilding() const { return m_building; }

protected:
    // Computes the value (or starts the async work that will deliver it). May throw.
    virtual void build(CellRef ref) = 0;
    // The build ended (before a rebuild, or at disposal): drop what belongs to it.
    virtual void unmounted() {}
    // Nothing listens any more and the value was let go of: drop it too.
    virtual void released() {}
    // The value changed outside a build: dependants rebuild, listeners hear of it.
    void changed();
    CellContainer& m_container;

private:
    friend class CellContainer;
    friend class CellRef;
    friend class CellSubscription;
    struct Listener {
        int id;
        std::function<void()> fire;
        QPointer<QObject> context;
        bool hasContext;
    };

    void unmount();
    void markDirty(std::vector<CellNodeBase*>& dirtied);
    void dropDependencies();
    void fireListeners();
    bool hasListeners();
    void addDependency(CellNodeBase* other);

    const CellBase& m_cell;
    bool m_built = false;
    bool m_dirty = false;
    bool m_building = false;
    std::shared_ptr<CellRefState> m_ref;
    std::vector<CellNodeBase*> m_dependencies;
    std::vector<CellNodeBase*> m_dependants;
    std::vector<Listener> m_listeners;
};

// The state of a notifier cell. Subclasses add the operations writers call.
template <typename S>
class StateNotifier {
public:
    using State = S;
    explicit StateNotifier(S initial) : m_state(std::move(initial)) {}
    virtual ~StateNotifier() = default;
    StateNotifier(const StateNotifier&) = delete;
    StateNotifier& operator=(const StateNotifier&) = delete;

    const S& state() const { return m_state; }
    // Replaces the state; listeners and dependants hear of it unless it is equal to the old one.
    void setState(S state) {
        if constexpr (std::equality_comparable<S>) {
            if (state == m_state) return;
        }
        m_state = std::move(state);
        if (m_onChange) m_onChange();
    }
    // Lives as long as the notifier: the context for its own async work.
    QObject* lifetime() { return &m_lifetime; }

private:
    template <typename>
    friend class NotifierCellNode;
    S m_state;
    std::function<void()> m_onChange;
    QObject m_lifetime;
};

template <typename>
class StreamCellNode;

// Hands values to a stream cell; ignored once that build of the cell has ended.
template <typename T>
class StreamSink {
public:
    void add(T value) const;
    void addError(std::exception_ptr error) const;
    void addError(const QString& message) const { addError(std::make_exception_ptr(std::runtime_error(message.toStdString()))); }
    bool active() const;

private:
    template <typename>
    friend class StreamCellNode;
    StreamSink(std::shared_ptr<CellRefState> ref, StreamCellNode<T>* node) : m_ref(std::move(ref)), m_node(node) {}
    std::shared_ptr<CellRefState> m_ref;
    StreamCellNode<T>* m_node;
};

// ---- the container ---------------------------------------------------------------------------

class CellContainer : public QObject {
    Q_OBJECT
public:
    explicit CellContainer(std::vector<CellOverride> overrides = {}, QObject* parent = nullptr);
    ~CellContainer() override;  // disposes every cell, newest first

    // The root scope: the most recently created container that is still alive.
    static CellContainer& root();
    static bool hasRoot();

    template <typename C>
    typename C::Value read(const C& cell) {
        auto& n = node(cell);
        n.ensureFresh();
        return n.value();
    }
    template <typename C>
    typename C::Notifier& notifier(const C& cell) {
        auto& n = node(cell);
        n.ensureFresh();
        return n.notifier();
    }
    // Replaces the value of a state cell.
    template <typename C>
    void set(const C& cell, typename C::Value value) {
        notifier(cell).setState(std::move(value));
    }

    // Calls `onChange` with the new value after every change, while `context` lives (pass
    // nullptr to manage the subscription by hand). Creates the cell if needed.
    template <typename C, typename F>
    CellSubscription listen(const C& cell, QObject* context, F onChange, bool fireImmediately = false) {
        auto& n = node(cell);
        n.ensureFresh();
        auto* typed = &n;
        auto sub = addListener(n, context, [typed, onChange]() { onChange(typed->value()); });
        if (fireImmediately) onChange(n.value());
        return sub;
    }

    // Drops the cell's value: it is rebuilt on next read (at once if someone listens), and so
    // are the cells that watch it.
    void invalidate(const CellBase& cell);
    // Invalidates every member of the family that exists in this container.
    template <typename C, typename A>
    void invalidate(const CellFamily<C, A>& family) {
        invalidateFamily(&family);
    }
    // True when the cell has been created in this container.
    bool exists(const CellBase& cell) const;

private:
    friend class CellNodeBase;
    friend class CellRef;
    friend class CellSubscription;

    template <typename C>
    typename C::Node& node(const C& cell) {
        return static_cast<typename C::Node&>(nodeFor(cell));
    }
    CellNodeBase& nodeFor(const CellBase& cell);
    void invalidateFamily(const void* family);
    CellSubscription addListener(CellNodeBase& node, QObject* context, std::function<void()> fire);
    void removeListener(CellNodeBase* node, int id);
    void releaseUnheard(CellNodeBase* node);
    void propagate(CellNodeBase* changed);
    void refresh(const std::vector<CellNodeBase*>& dirtied);

    std::vector<CellOverride> m_overrides;
    std::unordered_map<const CellBase*, std::unique_ptr<CellNodeBase>> m_nodes;
    std::vector<CellNodeBase*> m_creationOrder;
    std::shared_ptr<CellContainer*> m_alive;
    int m_nextListenerId = 1;
    bool m_disposing = false;
};

struct CellRefState {
    CellContainer* container = nullptr;
    CellNodeBase* node = nullptr;
    bool alive = true;
    std::vector<std::function<void()>> disposers;
    QObject* context = nullptr;
};

template <typename C>
typename C::Value CellRef::watch(const C& cell) const {
    auto& self = node();
    if (!self.isBuilding())
        throw std::logic_error(std::string("watch() outside the build of ") + self.cell().name() + "; use read()");
    auto& other = m_state->container->node(cell);
    other.ensureFresh();
    self.addDependency(&other);
    return other.value();
}

template <typename C>
typename C::Value CellRef::read(const C& cell) const {
    node();  // checks mounted
    return m_state->container->read(cell);
}

template <typename C>
typename C::Notifier& CellRef::notifier(const C& cell) const {
    node();
    return m_state->container->notifier(cell);
}

// ---- plain cell --------------------------------------------------------------------------------

template <typename T>
class CellNode : public CellNodeBase {
public:
    using Build = std::function<T(CellRef)>;
    CellNode(CellContainer& c, const CellBase& cell, Build build) : CellNodeBase(c, cell), m_build(std::move(build)) {}
    T value() const { return *m_value; }

protected:
    void build(CellRef ref) override {
        m_value.reset();
        m_value = m_build(ref);
    }
    void unmounted() override { m_value.reset(); }

private:
    Build m_build;
    std::optional<T> m_value;
};

template <typename T>
class Cell : public CellBase {
public:
    using Value = T;
    using Node = CellNode<T>;
    using Build = typename Node::Build;
    template <typename A>
    using FamilyBuild = std::function<T(CellRef, const A&)>;
    template <typename A>
    static Build bind(FamilyBuild<A> f, A arg) {
        return [f = std::move(f), arg = std::move(arg)](CellRef ref) { return f(ref, arg); };
    }

    Cell(const char* name, Build build) : CellBase(name), m_build(std::move(build)) {}

    CellOverride overrideWith(Build build) const { return {this, std::make_shared<const Build>(std::move(build))}; }
    CellOverride overrideWithValue(T value) const {
        return overrideWith([value](CellRef) { return value; });
    }

protected:
    std::unique_ptr<CellNodeBase> createNode(CellContainer& c, const void* build) const override {
        return std::make_unique<Node>(c, *this, build ? *static_cast<const Build*>(build) : m_build);
    }

private:
    Build m_build;
};

// ---- future cell -------------------------------------------------------------------------------

template <typename T>
class FutureCellNode : public CellNodeBase {
public:
    using Build = std::function<QFuture<T>(CellRef)>;
    FutureCellNode(CellContainer& c, const CellBase& cell, Build build) : CellNodeBase(c, cell), m_build(std::move(build)) {}
    AsyncValue<T> value() const { return m_value; }

protected:
    void build(CellRef ref) override {
        m_value = AsyncValue<T>::loading(m_value.hasValue() ? std::optional<T>(m_value.value()) : std::nullopt);
        QFuture<T> future;
        try {
            future = m_build(ref);
        } catch (...) {
            m_value = AsyncValue<T>::error(std::current_exception());
            return;
        }
        if (future.isFinished()) {
            m_value = settle(future);
            return;
        }
        // The context is only deleted later when the build ends: hence the mounted check.
        whenFinished(future, ref.context(), [this, ref](QFuture<T> done) {
            if (!ref.mounted()) return;
            m_value = settle(done);
            changed();
        });
    }

    void released() override { m_value = AsyncValue<T>::loading(); }

private:
    static AsyncValue<T> settle(QFuture<T> done) {
        try {
            return AsyncValue<T>::data(resultOf(done));
        } catch (...) {
            return AsyncValue<T>::error(std::current_exception());
        }
    }
    Build m_build;
    AsyncValue<T> m_value;
};

template <typename T>
class FutureCell : public CellBase {
public:
    using Value = AsyncValue<T>;
    using Node = FutureCellNode<T>;
    using Build = typename Node::Build;
    template <typename A>
    using FamilyBuild = std::function<QFuture<T>(CellRef, const A&)>;
    template <typename A>
    static Build bind(FamilyBuild<A> f, A arg) {
        return [f = std::move(f), arg = std::move(arg)](CellRef ref) { return f(ref, arg); };
    }

    FutureCell(const char* name, Build build) : CellBase(name), m_build(std::move(build)) {}

    CellOverride overrideWith(Build build) const { return {this, std::make_shared<const Build>(std::move(build))}; }
    CellOverride overrideWithValue(T value) const {
        return overrideWith([value](CellRef) { return QtFuture::makeReadyFuture(value); });
    }

protected:
    std::unique_ptr<CellNodeBase> createNode(CellContainer& c, const void* build) const override {
        return std::make_unique<Node>(c, *this, build ? *static_cast<const Build*>(build) : m_build);
    }

private:
    Build m_build;
};

// ---- stream cell -------------------------------------------------------------------------------

template <typename T>
class StreamCellNode : public CellNodeBase {
public:
    using Build = std::function<void(CellRef, StreamSink<T>)>;
    StreamCellNode(CellContainer& c, const CellBase& cell, Build build) : CellNodeBase(c, cell), m_build(std::move(build)) {}
    AsyncValue<T> value() const { return m_value; }

    void deliver(AsyncValue<T> value) {
        m_value = std::move(value);
        changed();
    }

protected:
    void build(CellRef ref) override {
        m_value = AsyncValue<T>::loading(m_value.hasValue() ? std::optional<T>(m_value.value()) : std::nullopt);
        try {
            m_build(ref, StreamSink<T>(ref.m_state, this));
        } catch (...) {
            m_value = AsyncValue<T>::error(std::current_exception());
        }
    }
    void released() override { m_value = AsyncValue<T>::loading(); }

private:
    Build m_build;
    AsyncValue<T> m_value;
};

template <typename T>
void StreamSink<T>::add(T value) const {
    if (active()) m_node->deliver(AsyncValue<T>::data(std::move(value)));
}

template <typename T>
void StreamSink<T>::addError(std::exception_ptr error) const {
    if (active()) m_node->deliver(AsyncValue<T>::error(std::move(error)));
}

template <typename T>
bool StreamSink<T>::active() const {
    return m_ref && m_ref->alive;
}

template <typename T>
class StreamCell : public CellBase {
public:
    using Value = AsyncValue<T>;
    using Node = StreamCellNode<T>;
    using Build = typename Node::Build;
    template <typename A>
    using FamilyBuild = std::function<void(CellRef, const A&, StreamSink<T>)>;
    template <typename A>
    static Build bind(FamilyBuild<A> f, A arg) {
        return [f = std::move(f), arg = std::move(arg)](CellRef ref, StreamSink<T> sink) { f(ref, arg, sink); };
    }

    StreamCell(const char* name, Build build) : CellBase(name), m_build(std::move(build)) {}

    CellOverride overrideWith(Build build) const { return {this, std::make_shared<const Build>(std::move(build))}; }
    // A stream that yields this one value.
    CellOverride overrideWithValue(T value) const {
        return overrideWith([value](CellRef, StreamSink<T> sink) { sink.add(value); });
    }

protected:
    std::unique_ptr<CellNodeBase> createNode(CellContainer& c, const void* build) const override {
        return std::make_unique<Node>(c, *this, build ? *static_cast<const Build*>(build) : m_build);
    }

private:
    Build m_build;
};

// ---- notifier and state cells ------------------------------------------------------------------

template <typename N>
class NotifierCellNode : public CellNodeBase {
public:
    using Build = std::function<std::unique_ptr<N>(CellRef)>;
    using State = typename N::State;
    NotifierCellNode(CellContainer& c, const CellBase& cell, Build build) : CellNodeBase(c, cell), m_build(std::move(build)) {}
    State value() const { return m_notifier->state(); }
    N& notifier() const { return *m_notifier; }

protected:
    void build(CellRef ref) override {
        m_notifier = m_build(ref);
        if (!m_notifier) throw std::logic_error(std::string("no notifier built for ") + cell().name());
        m_notifier->m_onChange = [this] { changed(); };
    }
    void unmounted() override { m_notifier.reset(); }

private:
    Build m_build;
    std::unique_ptr<N> m_notifier;
};

template <typename N>
class NotifierCell : public CellBase {
public:
    using Notifier = N;
    using Value = typename N::State;
    using Node = NotifierCellNode<N>;
    using Build = typename Node::Build;
    template <typename A>
    using FamilyBuild = std::function<std::unique_ptr<N>(CellRef, const A&)>;
    template <typename A>
    static Build bind(FamilyBuild<A> f, A arg) {
        return [f = std::move(f), arg = std::move(arg)](CellRef ref) { return f(ref, arg); };
    }

    NotifierCell(const char* name, Build build) : CellBase(name), m_build(std::move(build)) {}

    CellOverride overrideWith(Build build) const { return {this, std::make_shared<const Build>(std::move(build))}; }

protected:
    std::unique_ptr<CellNodeBase> createNode(CellContainer& c, const void* build) const override {
        return std::make_unique<Node>(c, *this, build ? *static_cast<const Build*>(build) : m_build);
    }

private:
    Build m_build;
};

// One value that writers replace: `cells.set(cell, v)` or `cells.notifier(cell).setState(v)`.
template <typename T>
class StateCell : public NotifierCell<StateNotifier<T>> {
    using Base = NotifierCell<StateNotifier<T>>;

public:
    using Initial = std::function<T(CellRef)>;
    StateCell(const char* name, Initial initial)
        : Base(name, [initial = std::move(initial)](CellRef ref) { return std::make_unique<StateNotifier<T>>(initial(ref)); }) {}

    CellOverride overrideWithValue(T value) const {
        return Base::overrideWith([value](CellRef) { return std::make_unique<StateNotifier<T>>(value); });
    }
};

// ---- families ----------------------------------------------------------------------------------

// One cell of kind C per argument (arguments are ordered with <). The cell of an argument
// is made on first use and has a stable identity for the whole process.
template <typename C, typename A>
class CellFamily {
public:
    using Build = typename C::template FamilyBuild<A>;

    CellFamily(const char* name, Build build) : m_name(name), m_build(std::move(build)) {}
    CellFamily(const CellFamily&) = delete;
    CellFamily& operator=(const CellFamily&) = delete;

    const C& operator()(const A& arg) const {
        auto it = m_members.find(arg);
        if (it == m_members.end()) {
            auto member = std::make_unique<Member>(m_name, C::bind(m_build, arg), arg);
            member->m_family = this;
            it = m_members.emplace(arg, std::move(member)).first;
        }
        return *it->second;
    }

    // Replaces the computation of every member (tests).
    CellOverride overrideWith(Build build) const {
        return {static_cast<const void*>(this), [build = std::move(build)](const CellBase& cell) -> std::shared_ptr<const void> {
                    const auto& member = static_cast<const Member&>(cell);
                    return std::make_shared<const typename C::Build>(C::bind(build, member.arg));
                }};
    }

private:
    struct Member : C {
        Member(const char* name, typename C::Build b, A a) : C(name, std::move(b)), arg(std::move(a)) {}
        A arg;
    };
    const char* m_name;
    Build m_build;
    mutable std::map<A, std::unique_ptr<Member>> m_members;
};

}  // namespace kesto
