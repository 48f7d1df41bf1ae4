import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The shell embeds every file of dist; keep names stable apart from the content hash.
    assetsDir: "assets",
    sourcemap: false,
  },
});
