// A worker thread starts without the parent's TypeScript loader: register it, then load the worker itself.
import { register } from "tsx/esm/api";

register();
await import("./raster-worker.ts");
