// The work queue's threads and lists. The request and response lists have
// a mutex each and are never locked together; the in-queue count is atomic
// because both sides change it.
#include "work_queue.h"

#include <cstdio>
#include <system_error>

#include "lmp_interpreter.h"
#include "platform.h"
#include "task.h"

WorkQueueImpl::~WorkQueueImpl() { shutdown(); }

void WorkQueueImpl::startup(const char* name, int count) {
    startupOnDemand(name, count);
    startWorkers();
}

void WorkQueueImpl::startupOnDemand(const char* queueName, int count) {
    if (params) return;
    params = lmp_new<WorkQueueParams>();
    params->queue = this;
    name = queueName ? queueName : "";
    workerCount = count < 1 ? 1 : count;
}

void WorkQueueImpl::startWorkers() {
    if (!params || !threads.empty()) return;
    for (int i = 0; i < workerCount; ++i) threads.emplace_back(threadMain, name.c_str(), i, params);
}

// Workers stop at their next look at the lists; what is left in them is
// released here, after the join, so no worker can still touch a task.
// A task whose script value still exists is left to that value.
void WorkQueueImpl::shutdown() {
    if (!params) return;
    {
        std::lock_guard<std::mutex> lock(params->requestMutex);
        params->quit.store(true);
    }
    params->requestReady.notify_all();
    for (std::thread& worker : threads) worker.join();
    threads.clear();
    drain(requests);
    drain(responses);
    inQueue.store(0);
    lmp_delete(params);
}

void WorkQueueImpl::drain(std::list<Task*>& tasks) {
    for (Task* t : tasks) {
        if (t->disassociated())
            task_free(t);
        else
            t->leftByQueue(true);
    }
    tasks.clear();
}

unsigned long WorkQueueImpl::giveId(Task* t) {
    nextRequestId = nextRequestId + 1 == 0 ? 1 : nextRequestId + 1;
    t->requestId(nextRequestId);
    return (unsigned long)nextRequestId;
}

unsigned long WorkQueueImpl::push(Task* t) {
    if (!t || !params) return 0;
    unsigned long id;
    {
        std::lock_guard<std::mutex> lock(params->requestMutex);
        startWorkers();
        id = giveId(t);
        requests.push_back(t);
        ++inQueue;
    }
    params->requestReady.notify_one();
    return id;
}

unsigned long WorkQueueImpl::taskCount() const { return (unsigned long)inQueue.load(); }

bool WorkQueueImpl::allProcessed() const { return idle(); }

// One finished task per call: its script result is built here, on the
// interpreter thread.
void WorkQueueImpl::update() {
    if (idle()) return;
    Task* t = popResult();
    if (!t) return;
    t->seal();
    if (auto respond = t->handleResponse()) respond(t);
    t->responsed(true);
    if (t->disassociated()) task_free(t);
}

void WorkQueueImpl::pushResult(Task* t) {
    std::lock_guard<std::mutex> lock(params->responseMutex);
    responses.push_back(t);
}

Task* WorkQueueImpl::popResult() {
    if (!params) return nullptr;
    std::lock_guard<std::mutex> lock(params->responseMutex);
    if (responses.empty()) return nullptr;
    Task* t = responses.front();
    responses.pop_front();
    --inQueue;
    return t;
}

// Null once the queue quits.
Task* WorkQueueImpl::waitForRequest() {
    std::unique_lock<std::mutex> lock(params->requestMutex);
    params->requestReady.wait(lock, [this] { return params->quit.load() || !requests.empty(); });
    if (params->quit.load()) return nullptr;
    Task* t = requests.front();
    requests.pop_front();
    return t;
}

void WorkQueueImpl::threadMain(const char* name, int index, WorkQueueParams* params) {
    char thread_name[32];
    snprintf(thread_name, sizeof(thread_name), "+WORKER %s %d", name, index);
    platform_set_thread_name(thread_name);
    WorkQueueImpl* queue = params->queue;
    while (Task* t = queue->waitForRequest()) {
        if (auto operate = t->operate()) operate(t);
        if (t->done()) {
            queue->pushResult(t);
            continue;
        }
        // Still pending: the same task goes to the back with a new id and
        // the in-queue count stays as it was.
        {
            std::lock_guard<std::mutex> lock(params->requestMutex);
            queue->giveId(t);
            queue->requests.push_back(t);
        }
        params->requestReady.notify_one();
    }
}

WorkQueue* work_queue_create(const char* name, int threads) {
    WorkQueueImpl* queue = lmp_new<WorkQueueImpl>();
    if (queue) queue->startup(name, threads);
    return queue;
}

WorkQueue* work_queue_create_on_demand(const char* name, int threads) {
    WorkQueueImpl* queue = lmp_new<WorkQueueImpl>();
    if (queue) queue->startupOnDemand(name, threads);
    return queue;
}

void work_queue_destroy(WorkQueue* q) {
    if (!q) return;
    q->shutdown();
    WorkQueueImpl* queue = static_cast<WorkQueueImpl*>(q);
    lmp_delete(queue);
}

struct Semaphore::Block {
    std::mutex mutex;
    std::condition_variable ready;
    unsigned long long count = 0;
};

Semaphore::Semaphore() : block_(lmp_new<Block>()) {}

Semaphore::~Semaphore() { lmp_delete(block_); }

Semaphore::Block& Semaphore::checked() {
    if (!block_) throw std::system_error(1, std::generic_category(), "semaphore without its block");
    return *block_;
}

void Semaphore::notify() {
    Block& b = checked();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        ++b.count;
    }
    b.ready.notify_one();
}

void Semaphore::wait() {
    Block& b = checked();
    std::unique_lock<std::mutex> lock(b.mutex);
    b.ready.wait(lock, [&b] { return b.count > 0; });
    --b.count;
}

bool Semaphore::tryWait() {
    Block& b = checked();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.count == 0) return false;
    --b.count;
    return true;
}
