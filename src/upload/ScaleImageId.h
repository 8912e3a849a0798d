#pragma once

#include <QString>

#include <array>

// The scale data images by their number, which is also the transfer file
// type of the ones that are sent.
enum class ScaleImageId {
    Goods = 1,
    Empty02 = 2,
    Empty03 = 3,
    Empty04 = 4,
    GoodsIndex = 5,
    LabelFormats = 6,
    Fixed07 = 7,
    Fixed08 = 8,
    TerminalSettings = 10,
    Catalogue = 32,
};

// Every image in the order the files are copied to a flash drive.
constexpr std::array<ScaleImageId, 10> kAllScaleImages = {
    ScaleImageId::Goods,    ScaleImageId::Empty02,    ScaleImageId::Empty03,
    ScaleImageId::Empty04,  ScaleImageId::GoodsIndex, ScaleImageId::LabelFormats,
    ScaleImageId::Fixed07,  ScaleImageId::Fixed08,    ScaleImageId::TerminalSettings,
    ScaleImageId::Catalogue};

// The 14-character name that starts the image ("01PC0000000000").
const char *ScaleImageName(ScaleImageId id);
int ScaleImageCapacity(ScaleImageId id);
// Name of the image's file on a flash drive: the image name + ".dat".
QString ScaleImageFileName(ScaleImageId id);
