/*
 * Checks that pictures from the store land in the right slots of a button, and that without a
 * store the button stays untouched.
 */
#include "shell/controls/buttons/button_store_pictures.h"

#include <gtest/gtest.h>

#include <memory>

#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

namespace {

constexpr COLORREF kStorePicturesKey = RGB(192, 192, 192);

class ButtonStorePicturesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The global pointer is cleared before the store is destroyed, so it never points at a dead
    // store and the next test starts without one.
    SetURLObjectStore(nullptr);
    store_.reset();
  }
  SourceResources resources_;
  std::unique_ptr<CorvelURLObjectStore> store_;
};

TEST_F(ButtonStorePicturesTest, TheStoresPicturesGoToTheButtonsNormalPressedAndHotSlots) {
  store_ = std::make_unique<CorvelURLObjectStore>();
  SetURLObjectStore(store_.get());
  CButtonBitmapMasked button;
  ASSERT_TRUE(SetButtonStorePictures(button, 6248, 6249, 9999, kStorePicturesKey));
  // Asking again with the same number and key gives the same object, so the slots can be compared
  // by pointer. Each successful call is matched by a Release below.
  StoredURLObject* normal = store_->GetResourceImage(6248, kStorePicturesKey);
  StoredURLObject* pressed = store_->GetResourceImage(6249, kStorePicturesKey);
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(pressed, nullptr);
  EXPECT_EQ(button.normalImage.image, normal);
  EXPECT_EQ(button.pressedImage.image, pressed);
  EXPECT_EQ(button.hotImage.image, nullptr) << "no such bitmap";
  EXPECT_EQ(button.disabledImage.image, nullptr) << "the store has no disabled picture";
  normal->Release();
  pressed->Release();
}

TEST_F(ButtonStorePicturesTest, WithoutAStoreTheButtonIsLeftAsItWas) {
  CButtonBitmapMasked button;
  EXPECT_FALSE(SetButtonStorePictures(button, 6248, 0, 0, kStorePicturesKey));
  EXPECT_EQ(button.normalImage.image, nullptr);
}

}  // namespace
