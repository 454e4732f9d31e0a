// The work queue on a live interpreter: ids, one hand-back per update on
// the calling thread, tasks whose values are dropped while queued, tasks
// left at shutdown, sleep tasks, worker threads and the semaphore. Every
// wait is a bounded loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "lmp_hooks.h"
#include "task.h"
#include "work_queue.h"

namespace {

// Calls step until it answers true, at most about two seconds.
template <typename Step>
bool within_bound(Step step) {
    for (int i = 0; i < 2000; ++i) {
        if (step()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class WorkQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        lmp_init();
        ASSERT_EQ(lmp_open(&p), LM_FUNC_OK);
        s = lmp_get_interpreter(p);
        queue = work_queue_create("T", -1);
    }
    void TearDown() override {
        work_queue_destroy(queue);
        lmp_close(&p);
        lmp_dispose();
    }

    TaskFunction* plain_task(std::function<long(Task*)> work) {
        return lmp_new<TaskFunction>(s, work,
                                     [](lm_value_t& out, long n) { lmp_make_value(nullptr, nullptr, out, (int)n); });
    }

    LMPInterpreter* p = nullptr;
    lm_interpreter_t* s = nullptr;
    WorkQueue* queue = nullptr;
    void* cursor = nullptr;
};

TEST_F(WorkQueueTest, IdsCountUpAndARequeuedTaskGetsTheNextOne) {
    std::vector<Task*> tasks;
    for (int i = 0; i < 3; ++i) tasks.push_back(plain_task([](Task*) { return 0L; }));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(queue->push(tasks[i]), (unsigned long)(i + 1));
    TaskSleep* sleeper = lmp_new<TaskSleep>(s, 0.6f);
    EXPECT_EQ(queue->push(sleeper), 4u);
    unsigned long long start = lmp_ticks();
    ASSERT_TRUE(within_bound([&] {
        queue->update();
        return queue->allProcessed();
    }));
    // Turns of at most 100 ms each, each turn a new id: six on an idle
    // machine, and at least two however late a loaded one wakes the worker.
    EXPECT_GE(sleeper->requestId(), 5u);
    EXPECT_GE(lmp_ticks() - start, 590u);
    EXPECT_EQ(sleeper->result().type, LM_TYPE_REAL);
    EXPECT_FLOAT_EQ(sleeper->result().value.real, 0.6f);
    for (Task* t : tasks) task_free(t);
    task_free(sleeper);
}

TEST_F(WorkQueueTest, UpdateHandsBackOneTaskPerCallOldestFirstOnTheCallingThread) {
    std::atomic<int> worked{0};
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<Task*> tasks;
    for (int i = 1; i <= 2; ++i) {
        TaskFunction* t = plain_task([&worked, i](Task*) {
            ++worked;
            return (long)i;
        });
        t->handleResponse([&](Task* done) {
            order.push_back(done->result().value.integer);
            threads.push_back(std::this_thread::get_id());
        });
        tasks.push_back(t);
    }
    queue->update();
    EXPECT_TRUE(order.empty());
    for (Task* t : tasks) queue->push(t);
    ASSERT_TRUE(within_bound([&] { return worked.load() == 2; }));
    // The single worker answered the first before it took the second.
    queue->update();
    EXPECT_EQ(order, std::vector<int>{1});
    ASSERT_TRUE(within_bound([&] {
        queue->update();
        return order.size() == 2;
    }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    for (Task* t : tasks) {
        EXPECT_TRUE(t->responsed());
        task_free(t);
    }
}

TEST_F(WorkQueueTest, ADroppedValueReleasesItsScriptValuesAtOnceAndTheQueueStillAnswersAndFreesIt) {
    Semaphore gate;
    lm_value_t value = lmp_nil();
    TaskFunction* t = TaskFunction::create(
        std::move(value), s, &cursor,
        [&gate](Task*) {
            gate.wait();
            return 7L;
        },
        [](lm_value_t& out, long n) { lmp_make_value(nullptr, nullptr, out, (int)n); }, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(value.type, LM_TYPE_USERTYPE_REF);
    lm_value_t list = lmp_nil();
    list.type = LM_TYPE_LIST;
    ASSERT_EQ(lm_init_coll(s, &cursor, &list), LM_FUNC_OK);
    t->referencing(list);
    int sealed_with = 0;
    t->handleResponse([&sealed_with](Task* done) { sealed_with = done->result().value.integer; });
    queue->push(t);
    // A variable takes the value and lets it go while the task is queued.
    lm_ref_value(s, &cursor, value);
    lm_unref_value(s, &cursor, value);
    EXPECT_TRUE(t->disassociated());
    EXPECT_EQ(t->referencing(), nullptr);
    gate.notify();
    ASSERT_TRUE(within_bound([&] {
        queue->update();
        return queue->allProcessed();
    }));
    EXPECT_EQ(sealed_with, 7);
}

TEST_F(WorkQueueTest, ShutdownLeavesATaskWhoseValueStillExistsToThatValue) {
    Semaphore gate;
    TaskFunction* blocker = plain_task([&gate](Task*) {
        gate.wait();
        return 0L;
    });
    TaskFunction* waiting = plain_task([](Task*) { return 0L; });
    TaskFunction* orphan = plain_task([](Task*) { return 0L; });
    orphan->disassociated(true);
    queue->push(blocker);
    queue->push(waiting);
    queue->push(orphan);
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.notify();
    });
    work_queue_destroy(queue);
    queue = nullptr;
    opener.join();
    // The orphan was freed by the queue (a leak or double free would show
    // under the sanitizers); the others are their values' to free.
    EXPECT_TRUE(waiting->leftByQueue());
    task_free(waiting);
    task_free(blocker);
}

std::vector<std::string> worker_names() {
    std::vector<std::string> names;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("+WORKER W", 0) == 0) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WorkQueueThreads, ZeroOrNegativeCountsStartOneWorkerAndEachIsNamed) {
    struct Case {
        int threads;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{0, {"+WORKER W 0"}}, Case{-1, {"+WORKER W 0"}},
                          Case{3, {"+WORKER W 0", "+WORKER W 1", "+WORKER W 2"}}}) {
        WorkQueue* q = work_queue_create("W", c.threads);
        std::vector<std::string> names;
        within_bound([&] {
            names = worker_names();
            return names.size() == c.names.size();
        });
        EXPECT_EQ(names, c.names) << c.threads;
        work_queue_destroy(q);
    }
}

// A queue started on demand has no worker until its first task, then the
// same named workers; one that never gets a task shuts down without any.
TEST_F(WorkQueueTest, AnOnDemandQueueStartsItsWorkersWithTheFirstTask) {
    for (int pushes : {0, 2}) {
        WorkQueue* lazy = work_queue_create_on_demand("W", 2);
        EXPECT_TRUE(worker_names().empty());
        std::vector<Task*> tasks;
        for (int i = 0; i < pushes; ++i) {
            tasks.push_back(plain_task([i](Task*) { return 10L + i; }));
            EXPECT_EQ(lazy->push(tasks.back()), (unsigned long)(i + 1));
        }
        if (pushes) {
            EXPECT_TRUE(within_bound([&] { return worker_names().size() == 2; }));
            EXPECT_EQ(worker_names(), (std::vector<std::string>{"+WORKER W 0", "+WORKER W 1"}));
            ASSERT_TRUE(within_bound([&] {
                lazy->update();
                return lazy->allProcessed();
            }));
        }
        for (int i = 0; i < pushes; ++i) EXPECT_EQ(tasks[i]->result().value.integer, 10 + i);
        work_queue_destroy(lazy);
        EXPECT_TRUE(within_bound([] { return worker_names().empty(); }));
        for (Task* t : tasks) task_free(t);
    }
}

TEST(SemaphoreTest, CountsNotificationsAndTryWaitNeverBlocks) {
    Semaphore sem;
    EXPECT_FALSE(sem.tryWait());
    sem.notify();
    sem.notify();
    sem.wait();
    sem.wait();
    EXPECT_FALSE(sem.tryWait());
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        sem.wait();
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke.load());
    sem.notify();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

}  // namespace
