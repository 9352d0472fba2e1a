// The transcript check itself: it passes a transcript that keeps to the contract and names the
// line and the fault of one that does not.
#include "TranscriptContract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rw::test {
namespace {

// The good transcript is one sheet, one page, buttons, controls, a message, a close and the
// result. The sheet lists a single page, and kPage below repeats its class, layout 130 and titles
// under index 0.
const std::string kSheet =
    R"({"event":"sheet","caption":"C","pages":[{"class":"FirstPage","layout":130,"title":"T",)"
    R"("headerTitle":"","headerSubtitle":"","hideHeader":true}],)"
    R"("watermark":{"id":132,"width":165,"height":325,"module":"libRaidWizTando.so"},)"
    R"("header":{"id":134,"width":495,"height":65,"module":null}})";
const std::string kPage = R"({"event":"page","index":0,"class":"FirstPage","layout":130,)"
                          R"("title":"T","headerTitle":"","headerSubtitle":""})";
// One control of each of three kinds, because each kind carries its own fields: the edit has a
// limit and readOnly, the combo has items and a selected index, the button has an icon. The class
// and layout 156 are not among the sheet's pages, and the transcript still has to pass.
const std::string kControls =
    R"({"event":"controls","class":"SecondPageConvTando","layout":156,"rtl":false,"exStyle":0,)"
    R"("controls":[{"id":1035,"kind":"edit","text":"B","enabled":true,"visible":true,)"
    R"("limit":16,"readOnly":false},{"id":1005,"kind":"combo","text":"","enabled":true,)"
    R"("visible":true,"items":[{"text":"RAID 1","data":0}],"selected":0},)"
    R"({"id":1017,"kind":"button","text":"","enabled":true,"visible":true,"icon":155}]})";
const std::string kMessage = R"({"event":"message","owner":"page","ownerRtl":false,)"
                             R"("caption":"C","text":"X","style":16,"answer":"ok"})";
const std::string kClose = R"({"event":"close","result":12325})";
const std::string kResult = R"({"event":"result","entry":"TandoWizCreate","value":12325})";

// A pass means an empty problem list. On a failure the check runs again to print what it found.
TEST(EndToEndContractCheck, PassesATranscriptThatKeepsTheContract) {
    const std::vector<std::string> lines{
        kSheet,    kPage,    R"({"event":"buttons","back":false,"next":true,"finish":false})",
        kControls, kMessage, kClose,
        kResult};
    EXPECT_TRUE(transcriptProblems(lines).empty())
        << ::testing::PrintToString(transcriptProblems(lines));
}

TEST(EndToEndContractCheck, NamesTheLineAndTheFault) {
    // A transcript with one fault and the exact text that the check must report for it, line
    // number included. Lines count from 1.
    struct Case {
        std::vector<std::string> lines;
        std::string problem;
    };
    const Case cases[] = {
        {{}, "empty transcript"},
        {{kSheet, kPage, kClose}, "line 3: the last line is not the result"},
        {{kPage, kResult}, "line 1: a page before its sheet"},
        {{"not json", kResult}, "line 1: not a JSON object"},
        {{R"({"event":"shown"})", kResult}, "line 1: unknown event \"shown\""},
        {{R"({"event":"buttons","back":1,"next":true,"finish":false})", kResult},
         "line 1: \"back\" is not a boolean"},
        {{R"({"event":"message","owner":"window","ownerRtl":false,"caption":"C","text":"X",)"
          R"("style":16,"answer":"ok"})",
          kResult},
         "line 1: message owner \"window\""},
        {{R"({"event":"close","result":1})", kResult}, "line 1: close result 1"},
        {{R"({"event":"controls","class":"P","layout":1,"rtl":false,"exStyle":0,"controls":)"
          R"([{"id":1,"kind":"edit","text":"","enabled":true,"visible":true,"readOnly":false}]})",
          kResult},
         "line 1: missing \"limit\""},
        {{R"({"event":"result","entry":"TandoWizCreate"})"}, "line 1: missing \"value\""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = transcriptProblems(c.lines);
        // These short transcripts may break other rules too, such as having no sheet, so the
        // expected problem only has to be among those reported.
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << c.problem << " not in " << ::testing::PrintToString(problems);
    }
}

} // namespace
} // namespace rw::test
