#include "driver.h"

#include <atomic>
#include <mutex>

class DriverManagerImpl final : public DriverManager {
public:
    Driver* getMain() override { return main_; }
    void setMain(Driver* driver) override { main_ = driver; }

private:
    Driver* main_ = nullptr;
};

// Readers take the instance without a lock; open and close are serialised.
static std::atomic<DriverManager*> manager_instance{nullptr};
static std::mutex manager_mutex;

DriverManager* DriverManager::instance() { return manager_instance.load(std::memory_order_acquire); }

void DriverManager::open() {
    std::lock_guard<std::mutex> lock(manager_mutex);
    if (!manager_instance.load(std::memory_order_relaxed))
        manager_instance.store(new DriverManagerImpl, std::memory_order_release);
}

void DriverManager::close() {
    std::lock_guard<std::mutex> lock(manager_mutex);
    delete manager_instance.exchange(nullptr, std::memory_order_acq_rel);
}
