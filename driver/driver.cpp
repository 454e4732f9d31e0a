/*
 * Keeps the process-wide registry of live drivers and a table that maps a driver type to its
 * create and destroy functions. driver_open builds the table and then the registry; creators can
 * be added only after that. driver_create looks a type up in the table but does not itself enter
 * the result in the registry, which happens through add. driver_close tears down in the opposite
 * order, because the registry needs the table to destroy the drivers left in it.
 */
#include "driver.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "host_services.h"
#include "lmp_interpreter.h"
#include "work_queue.h"

namespace {

class DriverManagerImpl final : public DriverManager {
public:
    const DriverStepper& stepper() const override { return stepper_; }
    void stepper(const DriverStepper& hook) override { stepper_ = hook; }
    Semaphore& driving() override { return driving_; }
    Driver* getMain() override { return main_; }
    void setMain(Driver* driver) override { main_ = driver; }

    // Compares addresses without touching the driver, so it can be asked about a pointer whose
    // driver may be gone.
    bool has(Driver* driver) const override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return drivers_.count(driver) != 0;
    }

    void add(Driver* driver) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        drivers_.insert(driver);
    }

    void remove(Driver* driver) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        drivers_.erase(driver);
        // Without this, getMain would go on handing out a driver that has left the registry.
        if (main_ == driver) main_ = nullptr;
    }

    // The walk owns the set: destroy functions must not call remove.
    template <typename Destroy>
    void destroyAll(Destroy destroy) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // The recursive mutex would let a remove from the same thread through, and erasing the
        // current element would break this loop's iterator.
        for (Driver* driver : drivers_) destroy(driver);
        drivers_.clear();
        main_ = nullptr;
    }

private:
    DriverStepper stepper_;
    Semaphore driving_;
    Driver* main_ = nullptr;
    std::set<Driver*> drivers_;
    // Recursive so that a destroy function run by destroyAll can still call has on the same
    // thread.
    mutable std::recursive_mutex mutex_;
};

typedef std::map<unsigned, std::pair<DriverCreator, DriverDestroyer>> CreatorMap;

// Readers take the instance without a lock; open and close are serialised.
std::atomic<DriverManagerImpl*> manager_instance{nullptr};
std::mutex manager_mutex;
// Null except between driver_open and driver_close, so lookups and changes test it first.
CreatorMap* creators = nullptr;

// Calls the driver's virtual type(), so the driver must still be alive. Null means there is no
// table, no driver or no entry for its type.
DriverDestroyer destroyer_of(Driver* driver) {
    if (!creators || !driver) return nullptr;
    auto found = creators->find(driver->type());
    return found == creators->end() ? nullptr : found->second.second;
}

// The utility library's assertion reaches the main driver through the
// host's services; with no registry open there is no driver to tell.
void tell_main_driver_of_assertion(lm_interpreter_t* s, const char* message, int pos, unsigned short row,
                                   unsigned short col) {
    DriverManager* drivers = DriverManager::instance();
    Driver* driver = drivers ? drivers->getMain() : nullptr;
    if (driver) driver->onAssertion(s, message, nullptr, pos, row, col);
}

}  // namespace

// The acquire load pairs with the release store in open, so a caller that sees the pointer also
// sees a fully built manager.
DriverManager* DriverManager::instance() { return manager_instance.load(std::memory_order_acquire); }

void DriverManager::open() {
    std::lock_guard<std::mutex> lock(manager_mutex);
    // Set on each open and left in place by close, which is why the hook itself checks for a
    // missing registry.
    host_services().assertionFailed = tell_main_driver_of_assertion;
    if (!manager_instance.load(std::memory_order_relaxed))
        manager_instance.store(lmp_new<DriverManagerImpl>(), std::memory_order_release);
}

void DriverManager::close() {
    std::lock_guard<std::mutex> lock(manager_mutex);
    DriverManagerImpl* manager = manager_instance.load(std::memory_order_relaxed);
    if (!manager) return;
    // A driver whose type has no destroy function is dropped from the set without being destroyed.
    // Destroy functions run with manager_mutex held, so they must not call open or close.
    manager->destroyAll([](Driver* driver) {
        if (DriverDestroyer destroy = destroyer_of(driver)) destroy(driver);
    });
    // Cleared only after the walk, so destroy functions can still reach the registry through
    // instance(), and before the delete, so later callers get null.
    manager_instance.store(nullptr, std::memory_order_release);
    lmp_delete(manager);
}

void driver_open(DriverStepperFunc stepper) {
    // A second call keeps the creators already registered and the existing registry, but replaces
    // the step hook.
    if (!creators) creators = new CreatorMap;
    DriverManager::open();
    if (DriverManager* manager = DriverManager::instance())
        manager->stepper(stepper ? DriverStepper(stepper) : DriverStepper());
}

void driver_close() {
    // Must come before the table is deleted, since destroyer_of looks each driver's type up there.
    DriverManager::close();
    delete creators;
    creators = nullptr;
}

int driver_run_stepper(lm_interpreter_t* s, const char* file, unsigned short row, unsigned short col, bool dispatch,
                       bool force) {
    DriverManager* manager = DriverManager::instance();
    if (!manager || !manager->stepper()) return 0;
    return manager->stepper()(s, file, row, col, dispatch, force);
}

void driver_add_creator(unsigned type, DriverCreator creator, DriverDestroyer destroy) {
    // Before driver_open there is no table, and the registration is silently dropped.
    if (creators) (*creators)[type] = {creator, destroy};
}

// Drivers of this type that are still alive lose their destroy function, so destroy them first.
void driver_remove_creator(unsigned type) {
    if (creators) creators->erase(type);
}

Driver* driver_create(unsigned type, lm_interpreter_t* s, bool threaded, DriverInterpreterHook openInterpreter,
                      DriverInterpreterHook closeInterpreter, DriverConfig* config) {
    if (!creators) return nullptr;
    auto found = creators->find(type);
    if (found == creators->end() || !found->second.first) return nullptr;
    return found->second.first(s, threaded, openInterpreter, closeInterpreter, config);
}

void driver_destroy(Driver* driver) {
    if (DriverDestroyer destroy = destroyer_of(driver)) destroy(driver);
}
