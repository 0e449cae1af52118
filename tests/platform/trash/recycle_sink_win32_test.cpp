// label: storage
// The progress sink that keeps the shell from deleting for good, as the
// shell calls it. Wine's IFileOperation does nothing (E_NOTIMPL), so the
// shell never calls it there: what the sink answers is checked here, and
// that the shell then recycles or stops is Windows' documented behaviour.
#include "platform/trash/recycle_sink_win32.h"

#include <gtest/gtest.h>

namespace tsry::win32 {
namespace {

TEST(RecycleOnlySink, LetsRecyclingThroughAndStopsADeleteForGood_WindowsOnly) {
    struct Case {
        const char* what;
        DWORD flags;
        bool refused;
    };
    const Case cases[] = {
        {"to the bin", TSF_DELETE_RECYCLE_IF_POSSIBLE, false},
        {"to the bin, among other flags", TSF_DELETE_RECYCLE_IF_POSSIBLE | TSF_COPY_LOCALIZED_NAME,
         false},
        {"for good", TSF_NORMAL, true},
        {"for good, among other flags", TSF_FAIL_EXIST | TSF_COPY_CREATION_TIME, true},
    };
    for (const Case& c : cases) {
        RecycleOnlySink sink;
        const HRESULT hr = sink.PreDeleteItem(c.flags, nullptr);
        EXPECT_EQ(sink.refused(), c.refused) << c.what;
        if (c.refused) {
            EXPECT_TRUE(FAILED(hr)) << c.what;
        } else {
            EXPECT_EQ(hr, S_OK) << c.what;
        }
        // The rest of the operation's steps go on as they are.
        EXPECT_EQ(sink.PreMoveItem(0, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(sink.FinishOperations(S_OK), S_OK);
    }
}

TEST(RecycleOnlySink, AnswersAsTheProgressSinkItIs_WindowsOnly) {
    RecycleOnlySink sink;
    void* got = nullptr;
    ASSERT_EQ(sink.QueryInterface(IID_IFileOperationProgressSink, &got), S_OK);
    EXPECT_EQ(got, static_cast<IFileOperationProgressSink*>(&sink));
    static_cast<IUnknown*>(got)->Release();
    ASSERT_EQ(sink.QueryInterface(IID_IUnknown, &got), S_OK);
    static_cast<IUnknown*>(got)->Release();
    EXPECT_EQ(sink.QueryInterface(IID_IShellItem, &got), E_NOINTERFACE);
    EXPECT_EQ(got, nullptr);
}

}  // namespace
}  // namespace tsry::win32
