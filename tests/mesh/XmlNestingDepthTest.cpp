// The nesting scan that guards TinyXML's recursion, against TinyXML itself: for every way a file
// can hide or fake a tag from a simple reader, the scan must reach the depth TinyXML's tree has.
#include "mesh/XmlNestingDepth.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The deepest element of a parsed tree (a root element alone is 1).
int treeDepth(const TiXmlNode* parent)
{
    int deepest = 0;
    for (const TiXmlNode* child = parent->FirstChild(); child != nullptr; child = child->NextSibling()) {
        const int depth = treeDepth(child) + (child->ToElement() != nullptr ? 1 : 0);
        deepest = depth > deepest ? depth : deepest;
    }
    return deepest;
}

// The text as the mesh reader hands it over: followed by four zero bytes.
std::string padded(const std::string& xml)
{
    return xml + std::string(4, '\0');
}

struct Nesting {
    const char* name;
    std::string xml;
    int depth;  // the deepest element of TinyXML's tree
};

// Shows the case's name in test listings instead of its bytes.
void PrintTo(const Nesting& row, std::ostream* out)
{
    *out << row.name;
}

class XmlNesting : public ::testing::TestWithParam<Nesting> {};

// The scan may never fall short of TinyXML's tree, and in a document TinyXML accepts it matches it
// exactly; past a point where TinyXML stops with an error it may count more.
TEST_P(XmlNesting, ScanReachesTheDepthOfTinyXmlsTree)
{
    const std::string text = padded(GetParam().xml);
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_EQ(treeDepth(&document), GetParam().depth) << "TinyXML builds another tree than this row states";

    const int scanned = xmlNestingDepth(text.c_str(), 1000);
    EXPECT_GE(scanned, GetParam().depth);
    if (!document.Error()) {
        EXPECT_EQ(scanned, GetParam().depth);
    }
}

const std::string utf8Declaration = "<?xml version=\"1.0\"?>";
const std::string latin1Declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

INSTANTIATE_TEST_SUITE_P(
    Scan, XmlNesting,
    ::testing::Values(
        Nesting{"EmptyElementsCountToo", "<a><b/><c><d/></c></a>", 3},
        Nesting{"BrokenElementCountsWhereTinyXmlStops", "<a><b><c x]=\"1\"/></b></a>", 3},
        Nesting{"CommentHidesAnEndTag", "<a><!-- </a> --><b><c/></b></a>", 3},
        Nesting{"CdataHidesAnEndTag", "<a><![CDATA[</a>]]><b><c/></b></a>", 3},
        Nesting{"QuotedValueHidesAnEndTag", "<a t='</a>' u=\"></a>\"><b><c/></b></a>", 3},
        Nesting{"UnquotedValue", "<a t=1><b/></a>", 2},
        Nesting{"DoctypeEndsAtItsFirstCloseAndStopsTheDocument", "<!DOCTYPE a [<!ELEMENT a>]><a><b/></a>", 0},
        Nesting{"ProcessingInstructionInsideAnElement", "<a><?pi <b> ?><c/></a>", 2},
        Nesting{"TextAfterTheRootStopsTheDocument", "<a/>text<b><c/></b>", 1},
        Nesting{"SecondRootElement", "<a/><b><c/></b>", 2},
        // A numeric entity runs to the next ';' when only (hex) digits stand between it and the
        // nearest '#' or 'x' before it: whatever comes first is part of the entity.
        Nesting{"HexEntityHidesAnEndTag", "<a>&#x</a>x1;<b><c/></b></a>", 3},
        Nesting{"DecimalEntityHidesAnEndTag", "<a>&#</a>#1;<b><c/></b></a>", 3},
        Nesting{"EntityInAQuotedValueHidesTheQuote", "<a t=\"&#x\"x1;\"><b/></a>", 2},
        Nesting{"DeclarationValueHoldsACloseBracket", "<?xml version=\"1>\"?><a><b/></a>", 2},
        Nesting{"DeclarationEndsAtTheFirstCloseOutsideItsValues", "<?xml other=\"1>\"?><a><b/></a>", 0},
        // In a UTF-8 document a lead byte takes the next bytes with it, a '<' among them.
        Nesting{"Utf8LeadByteHidesAnEndTag", utf8Declaration + "<a>\xE0</a><b><c/></b>", 3},
        Nesting{"Utf8ByByteOrderMark", "\xEF\xBB\xBF<a>\xE0</a><b><c/></b>", 3},
        Nesting{"Utf8LeadByteInAQuotedValue", utf8Declaration + "<a t=\"\xE0\"></a>\"><b/></a>", 2},
        Nesting{"Latin1LeadByteIsOneCharacter", latin1Declaration + "<a>\xE0</a><b><c/></b>", 2},
        Nesting{"LeadByteBeforeTheEndOfTheText", utf8Declaration + "<a>\xF0", 1},
        Nesting{"EndTagOfAnotherElementStopsTinyXml", "<a><b></a><c><d/></c></b></a>", 2}),
    [](const ::testing::TestParamInfo<Nesting>& info) { return std::string(info.param.name); });

// Counting stops one level past the limit, however deep the text goes.
TEST(XmlNestingLimit, CountsOnePastTheLimitAtMost)
{
    std::string deep;
    for (int level = 0; level < 50; ++level)
        deep += "<n>";
    const std::string text = padded(deep);
    EXPECT_EQ(xmlNestingDepth(text.c_str(), 10), 11);
    EXPECT_EQ(xmlNestingDepth(text.c_str(), 49), 50);
    EXPECT_EQ(xmlNestingDepth(text.c_str(), 50), 50);
}

}  // namespace
