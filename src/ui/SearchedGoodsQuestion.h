#pragma once

class PageContext;

// Where the goods of the list go.
enum class GoodsDestination { Scales, Flash };

// The upload and the USB export send the goods the list shows; with a search
// narrowing the list that is part of the catalogue, and a scale's whole
// catalogue would be replaced by it. Asks whether to send only the goods the
// search shows (N of M); true to go on. Asks nothing, and returns true, when
// no search hides a good.
bool ConfirmSearchedGoodsOnly(PageContext &context, GoodsDestination destination);
