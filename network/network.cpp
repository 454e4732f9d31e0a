// The creator registry and the network manager's sets and pass.
#include "network.h"

#include <map>
#include <vector>

#include "lmp_hooks.h"

namespace {

// Null until network_open. Without a registry, creating yields null and adding, removing or
// destroying does nothing.
std::map<unsigned, NetworkManipulator>* _manipulators = nullptr;

const NetworkManipulator* manipulator_of(unsigned type) {
    if (!_manipulators) return nullptr;
    auto it = _manipulators->find(type);
    return it == _manipulators->end() ? nullptr : &it->second;
}

// A destroyed network leaves the purging handlers first, so no later purge
// reaches it.
void destroy_owned(LMPInterpreter* p, Network* n) {
    if (p) lmp_remove_purging_handler(p, n);
    network_destroy(n);
}

// Clears the flag on every way out of the pass, so an early return or an exception cannot block
// later ones.
struct Updating {
    bool& flag;
    explicit Updating(bool& f) : flag(f) { flag = true; }
    ~Updating() { flag = false; }
};

}  // namespace

void network_open() {
    if (!_manipulators) _manipulators = lmp_new<std::map<unsigned, NetworkManipulator>>();
}

void network_close() { lmp_delete(_manipulators); }

void network_add_creator(unsigned type, NetworkCreate create, NetworkDestroy destroy) {
    if (_manipulators) (*_manipulators)[type] = NetworkManipulator{create, destroy};
}

void network_remove_creator(unsigned type) {
    if (_manipulators) _manipulators->erase(type);
}

Network* network_create(unsigned type) {
    const NetworkManipulator* m = manipulator_of(type);
    return m && m->create ? m->create() : nullptr;
}

// The object is freed through the creator registered for its type, so a creator must stay
// registered until its networks are gone.
void network_destroy(Network* n) {
    if (!n) return;
    const NetworkManipulator* m = manipulator_of(n->type());
    if (m && m->destroy) m->destroy(n);
}

NetworkManager* network_manager_create(LMPInterpreter* p) {
    NetworkManager* manager = lmp_new<NetworkManager>();
    if (manager) manager->owner = p;
    return manager;
}

// Both sets are emptied before the first network is destroyed, so a destroy function that calls
// back into the manager cannot disturb these loops.
void network_manager_destroy(LMPInterpreter* p, NetworkManager* manager) {
    if (!manager) return;
    std::set<Network*> live, disposing;
    live.swap(manager->live);
    disposing.swap(manager->disposing);
    for (Network* n : live) destroy_owned(p, n);
    for (Network* n : disposing) destroy_owned(p, n);
    lmp_delete(manager);
}

bool network_manager_has(NetworkManager* manager, Network* n) { return manager && manager->live.count(n) != 0; }

void network_manager_add(NetworkManager* manager, Network* n) {
    if (manager && n) manager->live.insert(n);
}

void network_manager_remove(NetworkManager* manager, Network* n) {
    if (manager) manager->live.erase(n);
}

// The caller has to take n out of the live set as well: a network in both sets would be destroyed
// twice by network_manager_destroy.
void network_manager_add_lazy_disposing(NetworkManager* manager, Network* n) {
    if (manager && n) manager->disposing.insert(n);
}

void network_manager_update(NetworkManager* manager) {
    if (!manager || manager->updating) return;
    Updating guard(manager->updating);
    // Callbacks may add or release networks: the walk goes over a copy and
    // polls only those still live at their turn.
    std::vector<Network*> walk(manager->live.begin(), manager->live.end());
    for (Network* n : walk) {
        // Only the pointer value is looked up, so a network already destroyed during this walk is
        // not touched.
        if (!manager->live.count(n)) continue;
        // False ends the whole walk; the remaining networks wait for the next update.
        if (!n->update(0)) break;
    }
    // Destroyed after the walk, when none of them is inside its own poll any more. Networks added
    // while this runs go into the emptied set and wait for the next pass.
    std::set<Network*> disposing;
    disposing.swap(manager->disposing);
    for (Network* n : disposing) destroy_owned(manager->owner, n);
}
