/*
 * Checks the catalogue tree through the ids it hands out and the nodes it stores: where an insert
 * puts a node, what a removal takes along and what the accessors read from a record. The tests
 * keep ids rather than pointers and look them up again with Find, so the id of a removed node has
 * to find nothing. kNoNode plays two parts, as the parent of top-level nodes and as the result of
 * an append that failed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CatalogueModel.h"
#include "RecordText.h"

namespace {

CatalogueNode Channel(const char* id, const char* title) {
    ChannelItem ch{};
    zavo::CopyText(ch.id, id);
    zavo::CopyText(ch.title, title);
    return MakeRecordNode(NodeKind::LiveChannel, ch);
}

TEST(CatalogueModel, InsertOrderAndIdsNeverReused) {
    CatalogueModel m;
    NodeId a = m.Append(kNoNode, Channel("1", "a"));
    NodeId c = m.Append(kNoNode, Channel("3", "c"));
    // Index 1 falls between a and c; the insert at 0 then shifts all three, which gives first, a,
    // b, c.
    NodeId b = m.Insert(kNoNode, 1, Channel("2", "b"));
    NodeId first = m.Insert(kNoNode, 0, Channel("0", "z"));
    EXPECT_EQ(m.Children(kNoNode), (std::vector<NodeId>{first, a, b, c}));
    EXPECT_EQ(m.Append(999, Channel("x", "x")), kNoNode) << "unknown parent";
    m.Clear();
    EXPECT_EQ(m.Size(), 0u);
    EXPECT_EQ(m.Find(a), nullptr);
    NodeId after = m.Append(kNoNode, Channel("1", "a"));
    EXPECT_NE(after, a);
    EXPECT_NE(after, b);
    EXPECT_NE(after, c);
    EXPECT_NE(after, first);
}

TEST(CatalogueModel, RemoveTakesTheSubtree) {
    CatalogueModel m;
    NodeId cat = m.Append(kNoNode, MakeTextNode(NodeKind::SearchCategory, "cat"));
    NodeId group = m.Append(cat, MakeTextNode(NodeKind::SearchGroup, "g"));
    NodeId hit = m.Append(group, MakeRecordNode(NodeKind::SearchHit, SearchHitInfo{}));
    NodeId other = m.Append(kNoNode, MakePlaceholderNode());
    EXPECT_EQ(m.Parent(hit), group);
    std::uint64_t before = m.Revision();
    m.RemoveChildren(cat);
    EXPECT_GT(m.Revision(), before);
    EXPECT_EQ(m.Find(group), nullptr);
    EXPECT_EQ(m.Find(hit), nullptr);
    ASSERT_NE(m.Find(cat), nullptr);
    EXPECT_TRUE(m.Children(cat).empty());
    m.Remove(cat);
    EXPECT_EQ(m.Children(kNoNode), std::vector<NodeId>{other});
    EXPECT_EQ(m.Size(), 1u);
    // A removed id still may be asked for its children and gives an empty list.
    EXPECT_TRUE(m.Children(hit).empty());
}

TEST(CatalogueNode, AccessorsFollowTheKind) {
    CatalogueNode ch = Channel("2001", "title");
    EXPECT_STREQ(ch.Id(), "2001");
    EXPECT_EQ(ch.Text(), "title");
    ASSERT_NE(ch.As<ChannelItem>(), nullptr);
    EXPECT_EQ(ch.As<PlayItem>(), nullptr);
    SearchHitInfo hit{};
    zavo::CopyText(hit.vid, "77");
    zavo::CopyText(hit.url, "http://m/77");
    CatalogueNode h = MakeRecordNode(NodeKind::SearchHit, hit);
    EXPECT_STREQ(h.Id(), "77");
    EXPECT_STREQ(h.Url(), "http://m/77");
    CatalogueNode p = MakePlaceholderNode();
    EXPECT_EQ(p.kind, NodeKind::Placeholder);
    EXPECT_EQ(p.Text(), zavo::Utf8ToGbk(kPlaceholderText));
    EXPECT_STREQ(p.Id(), "");
    // Pins the number, so a kind added ahead of SearchHit fails here.
    EXPECT_EQ(static_cast<int>(NodeKind::SearchHit), 11);
}

}  // namespace
