/*
 * Keeps a graph of computed values current. A read finds or creates the cell's node, and
 * ensureFresh() builds it if it is unbuilt or dirty; each watch during that build records an edge
 * in both directions. A change or invalidation works in two passes: markDirty() ends the builds of
 * everything downstream, then refresh() rebuilds the cells that have listeners, while the others
 * wait for a read. Nodes stay allocated until their container is destroyed, which is why the raw
 * pointers between them hold.
 */
#include "core/state/cell.h"

#include <QDebug>
#include <algorithm>

namespace kesto {
namespace {

std::vector<CellContainer*>& liveContainers() {
    static std::vector<CellContainer*> containers;
    return containers;
}

// Removes the first match only, which is enough because addDependency() never records the same
// edge twice.
void eraseOne(std::vector<CellNodeBase*>& list, CellNodeBase* node) {
    auto it = std::find(list.begin(), list.end(), node);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- CellSubscription --------------------------------------------------------------------------

void CellSubscription::cancel() {
    // m_node may be used only while the container lives, so the weak pointer is locked first.
    // Resetting it afterwards turns a second cancel() into a no-op.
    if (auto alive = m_container.lock()) (*alive)->removeListener(m_node, m_id);
    m_container.reset();
}

void CellSubscription::release() {
    // Locked before cancel(), which resets m_container and would leave nothing to reach
    // releaseUnheard() through.
    const auto alive = m_container.lock();
    cancel();
    if (alive) (*alive)->releaseUnheard(m_node);
}

bool CellSubscription::active() const {
    auto alive = m_container.lock();
    if (!alive) return false;
    const auto& listeners = m_node->m_listeners;
    return std::any_of(listeners.begin(), listeners.end(), [this](const auto& l) {
        return l.id == m_id && (!l.hasContext || l.context);
    });
}

// ---- CellRef -----------------------------------------------------------------------------------

CellNodeBase& CellRef::node() const {
    if (!m_state->alive)
        throw std::logic_error(std::string("cell ") + m_state->node->cell().name() + " used after its build ended");
    return *m_state->node;
}

void CellRef::onDispose(std::function<void()> callback) const {
    // Called for its check alone: once the build has ended its disposers were already taken, so a
    // late callback would never run.
    node();
    m_state->disposers.push_back(std::move(callback));
}

bool CellRef::mounted() const { return m_state->alive; }

QObject* CellRef::context() const {
    node();
    if (!m_state->context) m_state->context = new QObject();
    return m_state->context;
}

CellContainer& CellRef::container() const {
    node();
    return *m_state->container;
}

// ---- CellNodeBase ------------------------------------------------------------------------------

CellNodeBase::CellNodeBase(CellContainer& container, const CellBase& cell) : m_container(container), m_cell(cell) {}

CellNodeBase::~CellNodeBase() = default;

void CellNodeBase::ensureFresh() {
    if (m_built && !m_dirty) return;
    // If A watches B and B watches A, building B asks for A while A is still building; this throws
    // instead of recursing without end.
    if (m_building) throw std::logic_error(std::string("cell ") + m_cell.name() + " depends on itself");
    if (m_container.m_disposing) throw std::logic_error(std::string("cell ") + m_cell.name() + " read while disposing");
    // Every build gets its own state, so CellRef copies kept from an earlier build stay dead after
    // a rebuild.
    m_ref = std::make_shared<CellRefState>();
    m_ref->container = &m_container;
    m_ref->node = this;
    m_building = true;
    try {
        build(CellRef(m_ref));
    } catch (...) {
        m_building = false;
        unmount();
        m_built = false;
        // Unbuilt but not dirty: the next read tries again. Edges recorded before the throw
        // remain, so a change in one of those cells can still mark this one and retry it for its
        // listeners.
        m_dirty = false;
        throw;
    }
    m_building = false;
    m_built = true;
    m_dirty = false;
}

void CellNodeBase::unmount() {
    if (m_ref) {
        auto ref = std::move(m_ref);
        // Set before the disposers run, so a disposer that reads through its CellRef gets an
        // exception rather than another cell's value.
        ref->alive = false;
        auto disposers = std::move(ref->disposers);
        for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
            try {
                (*it)();
            } catch (const std::exception& e) {
                qWarning().noquote() << "[Cells] disposal of" << m_cell.name() << "failed:" << e.what();
            }
        }
        if (ref->context) {
            // Deleted later: one of its own callbacks may be running now. Work queued on it
            // until then checks mounted().
            ref->context->deleteLater();
            ref->context = nullptr;
        }
    }
    // Comes last, so a plain value or notifier still exists while the disposers run. It may be
    // called again on a cell already unmounted, so overrides must tolerate that.
    unmounted();
}

void CellNodeBase::dropDependencies() {
    for (auto* dep : m_dependencies) eraseOne(dep->m_dependants, this);
    m_dependencies.clear();
}

void CellNodeBase::addDependency(CellNodeBase* other) {
    if (std::find(m_dependencies.begin(), m_dependencies.end(), other) != m_dependencies.end()) return;
    m_dependencies.push_back(other);
    other->m_dependants.push_back(this);
}

void CellNodeBase::markDirty(std::vector<CellNodeBase*>& dirtied) {
    // A build in progress already reads the newest values of what it watches.
    if (m_dirty || m_building) return;
    // The next build records its edges afresh and may watch other cells than this one did.
    dropDependencies();
    unmount();
    m_dirty = true;
    dirtied.push_back(this);
    // Copied because each dependant erases itself from m_dependants in dropDependencies().
    const auto dependants = m_dependants;
    for (auto* d : dependants) d->markDirty(dirtied);
}

void CellNodeBase::changed() {
    if (m_building) return;  // the build that is running delivers the value itself
    m_container.propagate(this);
}

// Also prunes listeners whose context has died, so it must not be called while iterating
// m_listeners.
bool CellNodeBase::hasListeners() {
    std::erase_if(m_listeners, [](const Listener& l) { return l.hasContext && !l.context; });
    return !m_listeners.empty();
}

void CellNodeBase::fireListeners() {
    if (!hasListeners()) return;
    // Works from a snapshot of ids: a listener added during the round waits for the next change.
    std::vector<int> ids;
    for (const auto& l : m_listeners) ids.push_back(l.id);
    for (int id : ids) {
        // A listener may cancel others or itself, or trigger a rebuild of this cell.
        if (!m_built || m_dirty) return;
        auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [id](const Listener& l) { return l.id == id; });
        if (it == m_listeners.end() || (it->hasContext && !it->context)) continue;
        // Copied so that a listener cancelling itself does not destroy the function it is running
        // in.
        auto fire = it->fire;
        fire();
    }
}

// ---- CellContainer -----------------------------------------------------------------------------

CellContainer::CellContainer(std::vector<CellOverride> overrides, QObject* parent)
    : QObject(parent), m_overrides(std::move(overrides)), m_alive(std::make_shared<CellContainer*>(this)) {
    liveContainers().push_back(this);
}

CellContainer::~CellContainer() {
    m_disposing = true;
    auto& live = liveContainers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Expires before any disposer runs, so subscriptions cancelled from one no longer reach into
    // this container.
    m_alive.reset();
    // Unmounts all nodes before the first is destroyed, so pointers between them hold meanwhile.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it) (*it)->unmount();
    m_creationOrder.clear();
    m_nodes.clear();
}

CellContainer& CellContainer::root() {
    if (liveContainers().empty()) throw std::logic_error("no cell container exists");
    return *liveContainers().back();
}

bool CellContainer::hasRoot() { return !liveContainers().empty(); }

bool CellContainer::exists(const CellBase& cell) const { return m_nodes.count(&cell) > 0; }

CellNodeBase& CellContainer::nodeFor(const CellBase& cell) {
    auto it = m_nodes.find(&cell);
    if (it != m_nodes.end()) return *it->second;
    if (m_disposing) throw std::logic_error(std::string("cell ") + cell.name() + " read while disposing");
    std::shared_ptr<const void> build;
    for (const auto& o : m_overrides) {
        if (o.m_cell == &cell) {
            build = o.m_build;
            break;
        }
        // The null test matters: a single-cell override and a cell outside any family both have a
        // null family and would otherwise match.
        if (o.m_family && o.m_family == cell.m_family) {
            build = o.m_familyBuild(cell);
            break;
        }
    }
    auto node = cell.createNode(*this, build.get());
    auto* raw = node.get();
    m_nodes.emplace(&cell, std::move(node));
    m_creationOrder.push_back(raw);
    return *raw;
}

CellSubscription CellContainer::addListener(CellNodeBase& node, QObject* context, std::function<void()> fire) {
    const int id = m_nextListenerId++;
    // The flag tells a context that has died from one never given; the QPointer is null in both
    // cases.
    node.m_listeners.push_back({id, std::move(fire), QPointer<QObject>(context), context != nullptr});
    return CellSubscription(m_alive, &node, id);
}

void CellContainer::removeListener(CellNodeBase* node, int id) {
    std::erase_if(node->m_listeners, [id](const CellNodeBase::Listener& l) { return l.id == id; });
}

void CellContainer::releaseUnheard(CellNodeBase* node) {
    if (m_disposing || !node || node->m_building || node->m_dirty || !node->m_built) return;
    if (node->hasListeners() || !node->m_dependants.empty()) return;
    std::vector<CellNodeBase*> dirtied;
    node->markDirty(dirtied);  // nobody to refresh: it stays dirty until read again
    // Future and stream cells keep their old data through unmounted() to show while reloading;
    // this drops it.
    node->released();
}

void CellContainer::propagate(CellNodeBase* changed) {
    if (m_disposing) return;
    std::vector<CellNodeBase*> dirtied;
    const auto dependants = changed->m_dependants;
    // Marked before the listeners fire, so one that reads a dependant gets a rebuilt value. If B
    // and C both watch this cell and C also watches B, C is reached twice but marked once.
    for (auto* d : dependants) d->markDirty(dirtied);
    changed->fireListeners();
    refresh(dirtied);
}

void CellContainer::refresh(const std::vector<CellNodeBase*>& dirtied) {
    // Cells nobody listens to stay dirty until they are read again.
    for (auto* node : dirtied) {
        if (!node->m_dirty || !node->hasListeners()) continue;
        try {
            node->ensureFresh();
        } catch (const std::exception& e) {
            qWarning().noquote() << "[Cells] rebuilding" << node->cell().name() << "failed:" << e.what();
            // One failed rebuild does not stop the remaining cells from being refreshed.
            continue;
        }
        node->fireListeners();
    }
}

void CellContainer::invalidate(const CellBase& cell) {
    auto it = m_nodes.find(&cell);
    if (it == m_nodes.end()) return;
    std::vector<CellNodeBase*> dirtied;
    // Unlike propagate(), this marks the cell itself too, so it is rebuilt along with its
    // dependants.
    it->second->markDirty(dirtied);
    refresh(dirtied);
}

void CellContainer::invalidateFamily(const void* family) {
    // All members are marked first and refreshed together, so a cell that watches two of
    // them rebuilds once.
    std::vector<CellNodeBase*> dirtied;
    for (CellNodeBase* node : m_creationOrder)
        if (node->cell().m_family == family) node->markDirty(dirtied);
    refresh(dirtied);
}

}  // namespace kesto
