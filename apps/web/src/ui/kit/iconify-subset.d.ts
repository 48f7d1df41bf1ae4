/** Icons picked from an installed Iconify JSON set at build time (the "iconify-subset" plugin of vite.config.ts). */
declare module "iconify-subset:*" {
  const icons: Readonly<Record<string, { readonly body: string; readonly width: number; readonly height: number }>>;
  export default icons;
}
