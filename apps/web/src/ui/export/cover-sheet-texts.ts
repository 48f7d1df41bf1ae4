import type { CoverSpecTexts } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { foilName, materialName } from "../editor/cover/cover-settings";

/** The workshop's data sheet labels in the interface language of the moment the sheet is written. */
export function coverSpecTexts(): CoverSpecTexts {
  return {
    title: t("PHIẾU QUY CÁCH BÌA (Quilmora)"),
    album: t("Album"),
    kinds: {
      // A printed photo cover has no data sheet; the label only completes the record.
      photo: t("Loại bìa: bìa in ảnh"),
      material: t("Loại bìa: bìa bọc chất liệu, có cửa sổ ảnh, chữ ép kim"),
      acrylic: t("Loại bìa: bìa mica (ảnh in dưới mica ở bìa trước), gáy và bìa sau bọc chất liệu"),
    },
    material: t("Chất liệu"),
    materialNames: { leather: materialName("leather"), linen: materialName("linen"), velvet: materialName("velvet") },
    color: t("Màu"),
    colorNote: t("màu minh hoạ trên màn hình, xin chọn màu gần nhất trong bảng màu của xưởng"),
    foil: t("Ép kim"),
    foilNames: {
      gold: foilName("gold"),
      silver: foilName("silver"),
      rose: foilName("rose"),
      copper: foilName("copper"),
      black: foilName("black"),
      white: foilName("white"),
      blind: foilName("blind"),
    },
    coverSize: t("Tấm bìa (gồm gấp mép)"),
    faceSize: t("Bìa trước, bìa sau"),
    spine: t("Gáy"),
    wrap: t("Gấp mép mỗi cạnh"),
    windows: t("Cửa sổ ảnh (ở bìa trước)"),
    window: t("Cửa sổ"),
    shapeNames: { rect: t("chữ nhật"), arch: t("vòm"), circle: t("tròn, bầu dục"), diamond: t("thoi") },
    fromFrontEdge: t("cách mép trái bìa trước {x} mm, cách mép trên {y} mm"),
    printFile: t("ảnh in"),
    plates: t("Khuôn ép kim (chữ đen trên nền trắng, đúng cỡ thật)"),
    partNames: { front: t("Bìa trước"), spine: t("Gáy"), back: t("Bìa sau") },
    fromPartEdge: t("cách mép trái {x} mm, cách mép trên {y} mm"),
    acrylic: t("Ảnh tấm mica bìa trước"),
    files: t("Các file"),
    noWindow: t("(chưa có cửa sổ ảnh)"),
    noFoil: t("(không có chữ ép kim)"),
  };
}
