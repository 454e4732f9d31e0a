#pragma once
// Background work of an interpreter: worker threads take tasks from a
// request list and run their operations off the interpreter thread; the
// interpreter thread takes finished tasks back one per update, builds their
// script results and calls their response functions. Also the counting
// semaphore the host and the driver hand-shake with.
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Task;

class WorkQueue {
public:
    virtual ~WorkQueue() {}
    virtual void startup(const char* name, int threads) = 0;
    virtual void shutdown() = 0;
    virtual unsigned long push(Task* t) = 0;
    virtual unsigned long taskCount() const = 0;
    virtual bool allProcessed() const = 0;
    virtual void update() = 0;
    // Whether no pushed task is waiting to be taken back: read without a
    // call, since the interpreter thread asks after every statement.
    bool idle() const { return inQueue.load() == 0; }
    // The count idle() reads, for a host that keeps it at hand.
    const std::atomic<unsigned long long>* pushedCount() const { return &inQueue; }

protected:
    std::atomic<unsigned long long> inQueue{0};
};

class WorkQueueInternal : public WorkQueue {};

class WorkQueueImpl;

// Shared by a queue's threads. Quitting is a flag the workers wait on
// together with new requests, so an idle worker sleeps until either comes.
struct WorkQueueParams {
    WorkQueueImpl* queue = nullptr;
    std::mutex requestMutex;
    std::mutex responseMutex;
    std::condition_variable requestReady;
    std::atomic<bool> quit{false};
};

class WorkQueueImpl : public WorkQueueInternal {
public:
    WorkQueueImpl() = default;
    WorkQueueImpl(const WorkQueueImpl&) = delete;
    WorkQueueImpl& operator=(const WorkQueueImpl&) = delete;
    ~WorkQueueImpl() override;

    void startup(const char* name, int threads) override;
    // As startup, but the workers start with the first task pushed: a run
    // that never pushes one spends nothing on threads.
    void startupOnDemand(const char* name, int threads);
    void shutdown() override;
    unsigned long push(Task* t) override;
    unsigned long taskCount() const override;
    bool allProcessed() const override;
    void update() override;
    virtual void pushResult(Task* t);
    virtual Task* popResult();

private:
    static void threadMain(const char* name, int index, WorkQueueParams* params);
    void startWorkers();
    unsigned long giveId(Task* t);
    Task* waitForRequest();
    void drain(std::list<Task*>& tasks);

    unsigned long long nextRequestId = 0;
    WorkQueueParams* params = nullptr;
    std::string name;
    int workerCount = 0;
    std::vector<std::thread> threads;
    std::list<Task*> requests;
    std::list<Task*> responses;
};

WorkQueue* work_queue_create(const char* name, int threads);
// A queue whose workers start with its first task.
WorkQueue* work_queue_create_on_demand(const char* name, int threads);
void work_queue_destroy(WorkQueue* q);

class Semaphore {
public:
    Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    ~Semaphore();
    void notify();
    void wait();
    bool tryWait();

private:
    struct Block;
    Block* block_;
    Block& checked();
};
