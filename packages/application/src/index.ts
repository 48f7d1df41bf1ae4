export * from "./errors/error-catalog";
export * from "./errors/app-error";
export * from "./errors/to-app-error";
export * from "./errors/http-error-code";

export { cropSchema } from "./schemas/schema-values";
export * from "./schemas/check-schema";
export * from "./schemas/element-schema";
export * from "./schemas/album-schema";
export * from "./schemas/layout-schemas";
export * from "./schemas/review-reply-schema";

export * from "./albums/create-album";
export * from "./albums/load-album";
export * from "./albums/save-album";
export * from "./albums/unique-photos";
export * from "./albums/rename-legacy-fonts";
export * from "./albums/add-photos";
export * from "./albums/auto-layout";
export * from "./albums/smart-layout-choice";
export * from "./albums/album-autosave";
export * from "./albums/last-album-choice";

export * from "./history/history";

export * from "./text-codec/utf8";
export * from "./text-codec/base64";

export type * from "./ports/album-repository";
export { summarizeAlbum } from "./ports/album-repository";
export type * from "./ports/app-info";
export type * from "./ports/app-window";
export type * from "./ports/auth-gateway";
export type * from "./ports/clock";
export type * from "./ports/core-services";
export type * from "./ports/file-data";
export type * from "./ports/export";
export type * from "./ports/folder-targets";
export type * from "./ports/id-generator";
export type * from "./ports/library-folder";
export type * from "./ports/originals-warmup";
export type * from "./ports/recent-album";
export type * from "./ports/storage-info";
export type * from "./ports/studio-brand-store";

export * from "./settings/stored-settings";
export * from "./settings-service/settings-service";
export * from "./pending-work/pending-work";
export * from "./pending-work/quit-after-saving";
export * from "./app-update/app-update";
export type * from "./ports/error-journal";
export * from "./svg-sanitize/svg-sanitize";
export * from "./local-fonts/local-fonts";
export * from "./errors/worker-job-error";
export * from "./ports/photo-store";
export type * from "./ports/photo-sources";
export { noPhotoFiles } from "./ports/photo-sources";
export type * from "./ports/photo-analyzer";
export * from "./photos/analyze-photos";
export * from "./photos/edited-photos";

export * from "./exporting/unreadable-originals";
export * from "./exporting/export-options";
export * from "./exporting/export-labels";
export * from "./exporting/export-for-print";
export * from "./exporting/export-for-social";
export * from "./print-presets/print-presets";
export * from "./commands/recent-commands";
export * from "./personal-assets/asset-checks";
export * from "./personal-assets/personal-asset-schema";
export * from "./personal-assets/personal-asset-use-cases";
export type * from "./ports/personal-assets";
export * from "./svg-sanitize/svg-with-size";
export * from "./layout-prefs/layout-prefs";
export * from "./psd-import/psd-check";
export * from "./psd-import/psd-import";
