// The scanner client's state machine against a scripted source manager.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/Twain.h"

using namespace twain;

namespace {

// One call to the source manager, cut down to what the tests compare. The manager double appends
// one per recorded Entry call, and the defaulted equality lets a whole recorded vector be checked
// against an expected one, so a missing, extra or reordered call fails the test.
struct Call {
    TW_UINT32 group;
    TW_UINT16 type, message;
    bool toSource;
    bool operator==(const Call&) const = default;
};

// What the scripted manager answers, and every call it saw.
struct Script {
    std::vector<Call> calls;
    // Each call takes one code from the front of its queue, and an absent or empty queue answers
    // TWRC_SUCCESS. Assigning a new queue replaces whatever was left from earlier steps.
    std::map<std::pair<TW_UINT16, TW_UINT16>, std::deque<TW_UINT16>> codes;  // (type, message) -> return codes
    std::deque<TW_UINT16> events;          // source messages for the next events
    std::deque<TW_UINT16> pendingCounts;   // Count of each MSG_ENDXFER; 0 once empty
    // Given for every DAT_STATUS query, whichever call failed before it.
    TW_UINT16 condition = TWCC_BUMMER;
    TW_UINT32 xferCount = 1;
    std::string defaultName = "scanner-a";
    int blocksMade = 0;
};

class ScriptedManager : public CTwainSourceManager {
public:
    explicit ScriptedManager(Script& s) : s_(s) {}
    // Records the call, takes its scripted return code, then fills `data` as a real source would
    // for that code. What is written depends on the code, so a test can tell a value the client
    // received from one it already had.
    TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type,
                    TW_UINT16 message, TW_MEMREF data) override {
        EXPECT_NE(origin, nullptr);
        // Answered before the recording and the code queues, so asking for a condition after a
        // failure neither shows up in the expected call lists nor uses up a scripted code.
        if (type == DAT_STATUS) {
            *static_cast<TW_STATUS*>(data) = {s_.condition, 0};
            return TWRC_SUCCESS;
        }
        s_.calls.push_back({group, type, message, destination != nullptr});
        TW_UINT16 rc = TWRC_SUCCESS;
        auto& queue = s_.codes[{type, message}];
        if (!queue.empty()) {
            rc = queue.front();
            queue.pop_front();
        }
        // Event answers come from `events` alone and override any code taken above. Each queued
        // message is delivered once as TWRC_DSEVENT, after which events are not the source's.
        if (type == DAT_EVENT) {
            auto* e = static_cast<TW_EVENT*>(data);
            if (s_.events.empty()) return TWRC_NOTDSEVENT;
            e->TWMessage = s_.events.front();
            s_.events.pop_front();
            return TWRC_DSEVENT;
        }
        // A name is written only on success. After a cancelled selection the identity therefore
        // holds just what the client passed in.
        if (type == DAT_IDENTITY && message == MSG_GETDEFAULT && rc == TWRC_SUCCESS)
            std::strcpy(static_cast<TW_IDENTITY*>(data)->ProductName, s_.defaultName.c_str());
        if (type == DAT_IDENTITY && message == MSG_USERSELECT && rc == TWRC_SUCCESS)
            std::strcpy(static_cast<TW_IDENTITY*>(data)->ProductName, "scanner-b");
        if (type == DAT_CAPABILITY && message == MSG_GET && rc == TWRC_SUCCESS) {
            auto* cap = static_cast<TW_CAPABILITY*>(data);
            // The block is handed over as a raw pointer and the script keeps no copy of it, so
            // releasing it is up to the caller.
            cap->hContainer = new TW_BLOCK{std::vector<uint8_t>(sizeof(TW_ONEVALUE))};
            const TW_ONEVALUE one{TWTY_INT16, s_.xferCount};
            std::memcpy(cap->hContainer->bytes.data(), &one, sizeof one);
        }
        if (type == DAT_CAPABILITY && message == MSG_SET) {
            auto* cap = static_cast<TW_CAPABILITY*>(data);
            TW_ONEVALUE one;
            std::memcpy(&one, cap->hContainer->bytes.data(), sizeof one);
            lastSet.push_back(one);
        }
        // A cancelled transfer hands over a block too, so the client has a handle to deal with
        // although no image may be delivered. Plain TWRC_SUCCESS produces none, which is why tests
        // that want an image must queue TWRC_XFERDONE.
        if (type == DAT_IMAGENATIVEXFER && (rc == TWRC_XFERDONE || rc == TWRC_CANCEL)) {
            *static_cast<TW_HANDLE*>(data) = new TW_BLOCK{std::vector<uint8_t>(40, 7)};
            ++s_.blocksMade;
        }
        if (type == DAT_PENDINGXFERS) {
            auto* p = static_cast<TW_PENDINGXFERS*>(data);
            p->Count = 0;
            // Only MSG_ENDXFER uses up a pending count. MSG_RESET reports 0 and leaves the queue
            // alone.
            if (message == MSG_ENDXFER && !s_.pendingCounts.empty()) {
                p->Count = s_.pendingCounts.front();
                s_.pendingCounts.pop_front();
            }
        }
        // Changes the modal answer only on a successful enable, so a test reading 0 knows the
        // client took it back from this structure.
        if (type == DAT_USERINTERFACE && message == MSG_ENABLEDS && rc == TWRC_SUCCESS)
            static_cast<TW_USERINTERFACE*>(data)->ModalUI = 0;
        return rc;
    }
    std::vector<TW_ONEVALUE> lastSet;

private:
    // Held by reference, so the Script must outlive the client that owns this manager. The tests
    // declare it first, which also keeps the calls made during destruction readable.
    Script& s_;
};

class TestTwain : public CTwain {
public:
    // The default parent is merely a non-null value standing for a window; nothing here
    // dereferences it. Passing nullptr gives the case without a window.
    TestTwain(Script& s, void* parent = reinterpret_cast<void*>(1))
        : CTwain(parent, [&s] { return std::make_unique<ScriptedManager>(s); }) {}
    // Counts the image before running the hook, so code inside the hook already sees it in
    // `received`.
    void ReceiveImage(const TW_BLOCK& dib, const TW_IMAGEINFO&) override {
        ++received;
        EXPECT_EQ(dib.bytes.size(), 40u);
        if (duringReceive) duringReceive();
    }
    // Without a `decide` function each image is accepted. In the cases below 0 transfers, 1 skips
    // the image, and 2 or an unknown value ends the transfers.
    int DecideImage(const TW_IMAGEINFO& info) override { return decide ? decide(info) : 0; }
    bool CanCloseSource() override { return canClose; }
    int received = 0;
    std::function<int(const TW_IMAGEINFO&)> decide;
    std::function<void()> duringReceive;
    bool canClose = true;
};

// `toSource` stays false for calls addressed to the manager itself, which include opening and
// closing a source; calls to an open source pass true.
constexpr Call Ctl(TW_UINT16 type, TW_UINT16 message, bool toSource = false) {
    return {DG_CONTROL, type, message, toSource};
}
constexpr Call Img(TW_UINT16 type) { return {DG_IMAGE, type, MSG_GET, true}; }

TEST(Twain, ConstructionLoadsAndOpensTheManagerWithTheProgramsIdentity) {
    Script s;
    TestTwain t(s);
    EXPECT_TRUE(t.IsSourceManagerLoaded());
    EXPECT_TRUE(t.IsSourceManagerOpen());
    EXPECT_FALSE(t.IsSourceOpen());
    EXPECT_EQ(s.calls, (std::vector<Call>{Ctl(DAT_PARENT, MSG_OPENDSM)}));
    const TW_IDENTITY& id = t.ApplicationIdentity();
    // The unary plus makes a temporary copy, so the macro binds its reference to that and not to
    // the structure's field.
    EXPECT_EQ(+id.Id, 0u);
    EXPECT_EQ(id.Version.MajorNum, 3);
    EXPECT_EQ(id.Version.MinorNum, 5);
    EXPECT_EQ(id.Version.Language, 13);
    EXPECT_EQ(id.Version.Country, 1);
    EXPECT_STREQ(id.Version.Info, "3.5");
    EXPECT_EQ(id.ProtocolMajor, 1);
    EXPECT_EQ(id.ProtocolMinor, 8);
    EXPECT_EQ(+id.SupportedGroups, 3u);
    EXPECT_STREQ(id.Manufacturer, "VORAL");
    EXPECT_STREQ(id.ProductFamily, "Generic");
    EXPECT_STREQ(id.ProductName, "MireloScanUp");
    EXPECT_EQ(t.ModalAnswer(), 1);
    EXPECT_EQ(t.ImageCount(), -1);
}

TEST(Twain, WithoutWindowOrManagerEveryCallFailsWithoutCalling) {
    Script s;
    TestTwain noWindow(s, nullptr);
    CTwain* none[] = {&noWindow};
    struct Unloadable : CTwain {
        Unloadable() : CTwain(reinterpret_cast<void*>(1), [] { return std::unique_ptr<CTwainSourceManager>(); }) {}
        void ReceiveImage(const TW_BLOCK&, const TW_IMAGEINFO&) override {}
    } unloadable;
    // The cast gives both list elements the same pointer type, which the braced list needs for its
    // type to be deduced.
    for (CTwain* t : {none[0], static_cast<CTwain*>(&unloadable)}) {
        EXPECT_FALSE(t->IsSourceManagerLoaded());
        EXPECT_FALSE(t->ChooseSource());
        EXPECT_FALSE(t->Acquire(1));
        EXPECT_FALSE(t->FilterMessage(nullptr));
        EXPECT_EQ(t->LastReturnCode(), TWRC_FAILURE);
    }
    // Speaks for the client without a window: not even MSG_OPENDSM was sent. The other client has
    // no manager that could record anything.
    EXPECT_TRUE(s.calls.empty());
}

TEST(Twain, ChoosingAgainClearsTheIdentityAndAsksNoDefault) {
    Script s;
    TestTwain t(s);
    s.calls.clear();
    EXPECT_TRUE(t.ChooseSource());
    EXPECT_EQ(s.calls, (std::vector<Call>{Ctl(DAT_IDENTITY, MSG_GETDEFAULT), Ctl(DAT_IDENTITY, MSG_USERSELECT)}));
    EXPECT_STREQ(t.SourceIdentity().ProductName, "scanner-b");
    // The second choice is cancelled: an empty identity, still selected.
    s.calls.clear();
    s.codes[{DAT_IDENTITY, MSG_USERSELECT}] = {TWRC_CANCEL};
    EXPECT_TRUE(t.ChooseSource());
    EXPECT_EQ(s.calls, (std::vector<Call>{Ctl(DAT_IDENTITY, MSG_USERSELECT)}));
    EXPECT_STREQ(t.SourceIdentity().ProductName, "");
    EXPECT_TRUE(t.SourceSelected());
    // The open goes to the manager with that empty identity: its default source.
    s.calls.clear();
    EXPECT_TRUE(t.OpenSource());
    EXPECT_EQ(s.calls, (std::vector<Call>{Ctl(DAT_IDENTITY, MSG_OPENDS)}));
}

TEST(Twain, AcquireOpensOnceAndEnablesOnce) {
    Script s;
    TestTwain t(s);
    s.calls.clear();
    ASSERT_TRUE(t.Acquire(1));
    EXPECT_EQ(s.calls, (std::vector<Call>{Ctl(DAT_IDENTITY, MSG_GETDEFAULT), Ctl(DAT_IDENTITY, MSG_OPENDS),
                                          Ctl(DAT_CAPABILITY, MSG_SET, true),
                                          Ctl(DAT_USERINTERFACE, MSG_ENABLEDS, true)}));
    EXPECT_EQ(t.ImageCount(), 1);
    EXPECT_EQ(t.ModalAnswer(), 0);
    // Enabled already: no call.
    s.calls.clear();
    EXPECT_FALSE(t.EnableSource(true));
    EXPECT_TRUE(s.calls.empty());
    // An open source is reused: no second MSG_OPENDS.
    ASSERT_TRUE(t.DisableSource());
    s.calls.clear();
    ASSERT_TRUE(t.Acquire(1));
    EXPECT_EQ(s.calls, (std::vector<Call>{Ctl(DAT_CAPABILITY, MSG_SET, true),
                                          Ctl(DAT_USERINTERFACE, MSG_ENABLEDS, true)}));
    // A failed enable: the modal answer goes back to 1.
    ASSERT_TRUE(t.DisableSource());
    // The failing code is used once. The client's follow-up status query supplies the condition
    // checked below.
    s.codes[{DAT_USERINTERFACE, MSG_ENABLEDS}] = {TWRC_FAILURE};
    EXPECT_FALSE(t.Acquire(1));
    EXPECT_EQ(t.ModalAnswer(), 1);
    EXPECT_EQ(t.LastCondition(), TWCC_BUMMER);
}

TEST(Twain, ImageCountFallsBackToTheSourcesOwnOnCheckStatus) {
    Script s;
    TestTwain t(s);
    ASSERT_TRUE(t.OpenSource());
    // The first set is refused with TWRC_CHECKSTATUS, the client reads the source's own value, and
    // the second set succeeds.
    s.codes[{DAT_CAPABILITY, MSG_SET}] = {TWRC_CHECKSTATUS, TWRC_SUCCESS};
    // Wider than 16 bits on purpose: the low half of 0x10003 is 3, and that is the count expected
    // below, not 65539.
    s.xferCount = 0x10003;
    s.calls.clear();
    EXPECT_TRUE(t.SetImageCount(1));
    EXPECT_EQ(s.calls, (std::vector<Call>{Ctl(DAT_CAPABILITY, MSG_SET, true), Ctl(DAT_CAPABILITY, MSG_GET, true),
                                          Ctl(DAT_CAPABILITY, MSG_SET, true)}));
    EXPECT_EQ(t.ImageCount(), 3);
    // Another failure has no fallback.
    s.codes[{DAT_CAPABILITY, MSG_SET}] = {TWRC_FAILURE};
    EXPECT_FALSE(t.SetImageCount(2));
    EXPECT_EQ(t.ImageCount(), 3);
}

TEST(Twain, NoCallForEventsWhileNothingIsEnabled) {
    Script s;
    TestTwain t(s);
    ASSERT_TRUE(t.OpenSource());
    s.calls.clear();
    // An event is waiting, so the missing call comes from the source being open but not enabled,
    // not from an empty queue.
    s.events = {MSG_XFERREADY};
    EXPECT_FALSE(t.FilterMessage(nullptr));
    EXPECT_TRUE(s.calls.empty());
    EXPECT_EQ(t.received, 0);
}

// Transfers: the decision per image, the source's answers and pending counts,
// and the calls and images they give.
struct TransferCase {
    const char* name;
    std::vector<int> decisions;                 // per image asked; the last repeats
    std::deque<TW_UINT16> infoCodes, xferCodes;  // SUCCESS / XFERDONE once empty
    std::deque<TW_UINT16> pendingCounts;
    int images;
    std::vector<Call> calls;  // after the event
};

const Call kEvent = Ctl(DAT_EVENT, MSG_PROCESSEVENT, true);
const Call kInfo = Img(DAT_IMAGEINFO);
const Call kXfer = Img(DAT_IMAGENATIVEXFER);
const Call kEnd = Ctl(DAT_PENDINGXFERS, MSG_ENDXFER, true);
const Call kReset = Ctl(DAT_PENDINGXFERS, MSG_RESET, true);

class Transfers : public ::testing::TestWithParam<TransferCase> {};

TEST_P(Transfers, RunInsideOneEvent) {
    const TransferCase& c = GetParam();
    Script s;
    TestTwain t(s);
    size_t asked = 0;
    t.decide = [&](const TW_IMAGEINFO&) {
        // Clamps the index to the last decision. With {0, 2} the first image gets 0, the second
        // and any later one get 2.
        const int d = c.decisions[std::min(asked, c.decisions.size() - 1)];
        ++asked;
        return d;
    };
    ASSERT_TRUE(t.Acquire(1));
    s.codes[{DAT_IMAGEINFO, MSG_GET}] = c.infoCodes;
    auto xfer = c.xferCodes;
    // Pads the queue because an unscripted transfer would answer TWRC_SUCCESS, which carries no
    // image. The case's own codes still come first.
    for (size_t i = 0; i < 8; ++i) xfer.push_back(TWRC_XFERDONE);
    s.codes[{DAT_IMAGENATIVEXFER, MSG_GET}] = xfer;
    s.pendingCounts = c.pendingCounts;
    s.events = {MSG_XFERREADY};
    // Drops the calls made by Acquire, so the comparison starts at the event.
    s.calls.clear();
    // A single call runs the whole transfer loop, yet the expected result is false even though the
    // source claimed the event.
    EXPECT_FALSE(t.FilterMessage(nullptr));
    EXPECT_EQ(t.received, c.images);
    std::vector<Call> want = {kEvent};
    want.insert(want.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(s.calls, want);
    EXPECT_TRUE(t.IsSourceEnabled());  // the source stays until it asks to close
}

// After each MSG_ENDXFER the pending count decides whether another round follows: 0xFFFF, 0xFFFF,
// 0 gives three images. A skipped image still needs its MSG_ENDXFER, so 2, 1, 0 gives three rounds
// without a transfer. Stopping or failing sends MSG_RESET instead, which drops what is still
// pending.
INSTANTIATE_TEST_SUITE_P(
    Twain, Transfers,
    ::testing::Values(
        TransferCase{"OneImage", {0}, {}, {}, {0}, 1, {kInfo, kXfer, kEnd}},
        TransferCase{"UnknownCountUntilNoDocuments", {0}, {}, {}, {0xFFFF, 0xFFFF, 0}, 3,
                     {kInfo, kXfer, kEnd, kInfo, kXfer, kEnd, kInfo, kXfer, kEnd}},
        TransferCase{"EveryImageSkipped", {1}, {}, {}, {2, 1, 0}, 0, {kInfo, kEnd, kInfo, kEnd, kInfo, kEnd}},
        TransferCase{"StopAll", {0, 2}, {}, {}, {1}, 1, {kInfo, kXfer, kEnd, kInfo, kReset}},
        TransferCase{"UnknownDecisionEndsTheTransfers", {7}, {}, {}, {1}, 0, {kInfo, kReset}},
        TransferCase{"FailedInformationEndsTheTransfers", {0}, {TWRC_FAILURE}, {}, {1}, 0, {kInfo, kReset}},
        TransferCase{"FailedTransferResets", {0}, {}, {TWRC_FAILURE}, {1}, 0, {kInfo, kXfer, kReset}},
        TransferCase{"CancelledTransferDeliversNothing", {0}, {}, {TWRC_CANCEL}, {0}, 0, {kInfo, kXfer, kEnd}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Twain, EventsDuringTheReceiveAreNotTheSources) {
    Script s;
    TestTwain t(s);
    ASSERT_TRUE(t.Acquire(1));
    size_t callsInside = 0;
    // Re-enters the client from within the delivery, as a message loop run by the receiver could.
    // The queued MSG_XFERREADY would start a second transfer if the nested call reached the
    // manager.
    t.duringReceive = [&] {
        const size_t before = s.calls.size();
        s.events = {MSG_XFERREADY};
        t.FilterMessage(nullptr);
        callsInside = s.calls.size() - before;
    };
    // The second code would let such a nested transfer deliver an image, and `received` would then
    // exceed 1.
    s.codes[{DAT_IMAGENATIVEXFER, MSG_GET}] = {TWRC_XFERDONE, TWRC_XFERDONE};
    s.events = {MSG_XFERREADY};
    t.FilterMessage(nullptr);
    EXPECT_EQ(t.received, 1);
    EXPECT_EQ(callsInside, 0u);
}

TEST(Twain, CloseRequestClosesTheSourceWhenAllowed) {
    // Both answers of CanCloseSource get a fresh client. A refusal leaves the source enabled with
    // no call beyond the event; consent disables and closes the source but keeps the manager open.
    for (const bool allowed : {true, false}) {
        Script s;
        TestTwain t(s);
        t.canClose = allowed;
        ASSERT_TRUE(t.Acquire(1));
        s.calls.clear();
        s.events = {MSG_CLOSEDSREQ};
        t.FilterMessage(nullptr);
        if (allowed) {
            EXPECT_EQ(s.calls, (std::vector<Call>{kEvent, Ctl(DAT_USERINTERFACE, MSG_DISABLEDS, true),
                                                  Ctl(DAT_IDENTITY, MSG_CLOSEDS)}));
            EXPECT_FALSE(t.IsSourceOpen());
            EXPECT_TRUE(t.IsSourceManagerOpen());
        } else {
            EXPECT_EQ(s.calls, (std::vector<Call>{kEvent}));
            EXPECT_TRUE(t.IsSourceEnabled());
        }
    }
}

TEST(Twain, DestructionClosesInOrder) {
    Script s;
    {
        // The inner scope destroys the client while the script lives on. Teardown has to run
        // opposite to setup: disable the source, close it, then close the manager.
        TestTwain t(s);
        ASSERT_TRUE(t.Acquire(1));
        s.calls.clear();
    }
    EXPECT_EQ(s.calls, (std::vector<Call>{Ctl(DAT_USERINTERFACE, MSG_DISABLEDS, true), Ctl(DAT_IDENTITY, MSG_CLOSEDS),
                                          Ctl(DAT_PARENT, MSG_CLOSEDSM)}));
}

}  // namespace
