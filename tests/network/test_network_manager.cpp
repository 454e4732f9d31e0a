// The manager's pass over its live networks while their callbacks release,
// destroy and close networks, and its destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "network.h"

namespace {

// The key that ties the fixture together: SetUp registers the creator and the destroyer under it,
// network_create asks for it, and type() returns it.
constexpr unsigned FAKE_TYPE = 0x46414B45;

// Filled by the destroyer that SetUp registers. The objects are gone by the time a test looks, so
// the pointers may be compared but not followed. Shared by all tests here, hence cleared in SetUp.
std::vector<Network*> destroyed;

// A network whose poll runs the test's step; nothing else is used.
class FakeNetwork : public Network {
public:
    // The result becomes that of update(): true lets the manager's pass go on, false ends it.
    std::function<bool()> step = [] { return true; };
    int polls = 0;
    bool inPoll = false;

    void onPurging(LMPInterpreter*) override {}
    unsigned type() const override { return FAKE_TYPE; }
    std::string option(const std::string&) override { return ""; }
    void option(const std::string&, const std::string&) override {}
    bool polling() const override { return inPoll; }
    bool connectionOriented() const override { return false; }
    bool open(void**, lm_interpreter_t*, void**, NetworkProtocols, const char*, const char*) override { return false; }
    bool close() override { return false; }
    const LMPRoutine& routineReceiving() const override { return routine; }
    const LMPRoutine& routineEstablishing() const override { return routine; }
    const LMPRoutine& routineDisconnecting() const override { return routine; }
    const NetworkReceiving& functionReceiving() const override { return receiving; }
    const NetworkPeerEvent& functionEstablishing() const override { return peerEvent; }
    const NetworkPeerEvent& functionDisconnecting() const override { return peerEvent; }
    void callback(const lm_value_t&, const lm_value_t&, const lm_value_t&) override {}
    void callback(const NetworkReceiving&, const NetworkPeerEvent&, const NetworkPeerEvent&) override {}
    void establish() override {}
    int send(int*, lm_interpreter_t*, void**, CommonReferencedInfo*) override { return 0; }
    bool send(void*, size_t, NetworkDataTypes) override { return false; }
    int broadcast(int*, lm_interpreter_t*, void**, CommonReferencedInfo*) override { return 0; }
    bool broadcast(void*, size_t, NetworkDataTypes, bool) override { return false; }
    // inPoll is true just while the step runs, which is how release() knows it was called from
    // inside this network's poll. The object must outlive its own step, because inPoll is written
    // again after the step returns.
    bool update(int) override {
        ++polls;
        inPoll = true;
        bool goOn = step();
        inPoll = false;
        return goOn;
    }

private:
    LMPRoutine routine;
    NetworkReceiving receiving;
    NetworkPeerEvent peerEvent;
};

class NetworkManagerTest : public ::testing::Test {
protected:
    NetworkManager* manager = nullptr;
    std::vector<FakeNetwork*> nets;  // in the pass's order

    void SetUp() override {
        destroyed.clear();
        network_open();
        // The creator must be registered before network_create is called with its type. The
        // destroyer notes the pointer before deleting, so the tests can see which networks went
        // and in what order.
        network_add_creator(FAKE_TYPE, [] { return (Network*)new FakeNetwork(); },
                            [](Network* n) {
                                destroyed.push_back(n);
                                delete static_cast<FakeNetwork*>(n);
                            });
        manager = network_manager_create(nullptr);
        for (int i = 0; i < 3; ++i) {
            nets.push_back(static_cast<FakeNetwork*>(network_create(FAKE_TYPE)));
            network_manager_add(manager, nets.back());
        }
        // The tests count on nets[0] being polled before nets[1] and nets[2]. The order of
        // allocation says nothing about the order of addresses, so the pointers are sorted to
        // match the pass.
        std::sort(nets.begin(), nets.end());
    }
    void TearDown() override {
        // The manager goes before network_close, because destroying it still destroys the networks
        // it holds.
        network_manager_destroy(nullptr, manager);
        network_close();
    }

    // What a NET value's destroy callback does, inside or outside a poll.
    void release(Network* n) {
        // A network inside its own poll still has code running on it, so its destruction is put
        // off. One that is not polling can be destroyed at once, even in the middle of a pass.
        if (n->polling())
            network_manager_add_lazy_disposing(manager, n);
        else
            network_destroy(n);
        // Done on both paths, so the manager does not poll the network again. After
        // network_destroy the pointer no longer refers to a live object.
        network_manager_remove(manager, n);
    }
};

TEST_F(NetworkManagerTest, ANetworkReleasedInItsOwnPollIsDestroyedAtTheEndOfThePass) {
    FakeNetwork* first = nets[0];
    first->step = [&] {
        release(first);
        // Checked inside the step, after the release: destroying at this point would free the
        // object whose update() is still on the stack.
        EXPECT_TRUE(destroyed.empty());
        return true;
    };
    network_manager_update(manager);
    EXPECT_EQ(destroyed, std::vector<Network*>{first});
    EXPECT_EQ(nets[1]->polls, 1);
    EXPECT_EQ(nets[2]->polls, 1);
    EXPECT_FALSE(network_manager_has(manager, first));
}

TEST_F(NetworkManagerTest, ANetworkReleasedByAnEarlierCallbackIsNeverTouched) {
    FakeNetwork* later = nets[2];
    // nets[2] is not polling when nets[0] releases it, so it is deleted before the pass gets that
    // far. The pass must notice this and not call through the old pointer, yet still reach
    // nets[1].
    nets[0]->step = [&] {
        release(later);
        return true;
    };
    network_manager_update(manager);
    EXPECT_EQ(destroyed, std::vector<Network*>{later});
    EXPECT_EQ(nets[1]->polls, 1);
}

TEST_F(NetworkManagerTest, ANetworkThatClosesItselfEndsThePass) {
    FakeNetwork* closing = nets[1];
    FakeNetwork* released = nets[0];
    closing->step = [] { return false; };
    released->step = [&] {
        release(released);
        return true;
    };
    network_manager_update(manager);
    // The order is nets[0], which releases itself and goes on, then nets[1], which returns false.
    // nets[2] therefore gets no poll in this pass.
    EXPECT_EQ(nets[2]->polls, 0);
    // The disposal step still runs.
    EXPECT_EQ(destroyed, std::vector<Network*>{released});
    // Ending one pass must not carry over: with nets[1] returning true again, the next pass
    // reaches nets[2].
    closing->step = [] { return true; };
    network_manager_update(manager);
    EXPECT_EQ(nets[2]->polls, 1);
}

TEST_F(NetworkManagerTest, APassInsideAPassReturnsAtOnce) {
    // The step calls the pass that is running it. Without a guard the inner pass would poll
    // nets[0] again and recurse without end; with it, each network is polled once.
    nets[0]->step = [&] {
        network_manager_update(manager);
        return true;
    };
    network_manager_update(manager);
    for (FakeNetwork* n : nets) EXPECT_EQ(n->polls, 1);
    // The flag has to be cleared when the outer pass ends, or later passes would also return at
    // once.
    EXPECT_FALSE(manager->updating);
}

TEST_F(NetworkManagerTest, DestroyingTheManagerDestroysNetworksWaitingForDisposal) {
    FakeNetwork* waiting = nets[0];
    // Removed first and then queued, so this network is known to the manager only through its
    // disposal list. The total of 3 below is this one and the two still live, each destroyed once.
    network_manager_remove(manager, waiting);
    network_manager_add_lazy_disposing(manager, waiting);
    network_manager_destroy(nullptr, manager);
    // Keeps TearDown from handing the already destroyed manager over a second time.
    manager = nullptr;
    EXPECT_EQ(destroyed.size(), 3u);
    EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), waiting), destroyed.end());
}

}  // namespace
