#include <gtest/gtest.h>

#include "engine/render/PaintAhead.h"

using namespace engine;

namespace {

TextureRef Waiting(int* paints) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 2;
    t->painter = [paints](Texture& tex) {
        ++*paints;
        tex.Resize(tex.width, tex.height);
    };
    return t;
}

}  // namespace

// The queue hands out only textures still waiting, oldest first: one painted meanwhile (by
// being drawn or read) or gone is passed over, and none is handed out twice.
TEST(PaintAhead, HandsOutEachWaitingTextureOnceOldestFirst) {
    PaintAhead::Clear();
    int paints = 0;
    TextureRef a = Waiting(&paints), b = Waiting(&paints), c = Waiting(&paints);
    TextureRef gone = Waiting(&paints);
    auto plain = std::make_shared<Texture>();  // no painter: never queued
    for (const TextureRef& t : {a, b, gone, c, plain})
        PaintAhead::Add(t);
    gone.reset();
    b->At(0, 0);  // read before its turn: painted then
    EXPECT_EQ(PaintAhead::Next(), a);
    a->Realize();
    EXPECT_EQ(PaintAhead::Next(), c);
    EXPECT_EQ(PaintAhead::Next(), nullptr);
    EXPECT_EQ(paints, 2);
    c->Realize();
    EXPECT_EQ(paints, 3);
}
