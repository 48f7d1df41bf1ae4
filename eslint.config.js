import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";

export default tseslint.config(
  {
    ignores: ["**/dist/**", "**/node_modules/**", "build/**", "apps/desktop/**", "**/*.generated.*"],
  },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
      "@typescript-eslint/consistent-type-imports": "error",
    },
  },
  // Page layers: domain <- application <- infrastructure <- ui, and no layer imports a later one. The domain
  // reaches neither the browser nor the network; i18n is a leaf library.
  layer(
    "packages/domain/src/**/*.ts",
    "^@quilmora/(?!i18n|color|codecs)|^node:|^react|(^|/)(apps|infrastructure|ui|app)/",
    [
      ...["window", "self", "document", "navigator", "location", "localStorage", "sessionStorage"],
      ...["indexedDB", "fetch", "XMLHttpRequest", "WebSocket", "EventSource", "caches", "crypto"],
    ],
  ),
  layer(
    "packages/application/src/**/*.ts",
    "^@quilmora/(?!domain|i18n|color|codecs)|^react|(^|/)(apps|infrastructure|ui|app)/",
    ["window", "document", "navigator", "localStorage", "sessionStorage", "indexedDB", "fetch", "XMLHttpRequest"],
  ),
  layer("packages/i18n/src/**/!(*.test).ts", "^@quilmora/|^node:|^react|(^|/)apps/", []),
  // The content library is data and pure functions over the domain and colour packages.
  layer("packages/library/src/**/!(*.test).ts", "^@quilmora/(?!domain$|color$)|^node:|^react|(^|/)(apps|generator)/", [
    "window",
    "document",
    "navigator",
    "localStorage",
    "indexedDB",
    "fetch",
    "XMLHttpRequest",
  ]),
  // The renderer draws with browser APIs but never reaches the page's own layers.
  layer(
    "packages/renderer/src/**/!(*.test).ts",
    "^@quilmora/(?!domain$|application$|library$|color$|codecs$|i18n$)|^node:|^react|(^|/)(apps|infrastructure|ui|app)/",
    [],
  ),
  layer("apps/web/src/infrastructure/**/*.{ts,tsx}", "^react|(^|/)(ui|app)(/|$)", []),
);

function layer(files, forbidden, globals) {
  const message = "Layer rule: domain <- application <- infrastructure <- ui; the outside is reached through ports.";
  return {
    files: [files],
    rules: {
      "no-restricted-imports": ["error", { patterns: [{ regex: forbidden, message }] }],
      "no-restricted-globals": ["error", ...globals.map((name) => ({ name, message }))],
    },
  };
}
