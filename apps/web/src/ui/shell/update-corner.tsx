import { useLocation } from "react-router";
import { useCornerHosted } from "./corner-host";
import { UpdateCard } from "./update-card";

/**
 * The album and settings screens carry the update card in their bottom-left corner; the editor ("/album/" and one
 * segment other than "moi") places its own.
 */
export function showsUpdateCorner(pathname: string): boolean {
  if (pathname !== "/album" && pathname !== "/cai-dat" && !/^\/(album|cai-dat)\//.test(pathname)) return false;
  return !/^\/album\/(?!moi\/?$)[^/]+\/?$/.test(pathname);
}

/** The corner's card, unless the screen holds the corner's notes in its own layout. */
export function UpdateCorner() {
  const { pathname } = useLocation();
  const hosted = useCornerHosted();
  if (hosted || !showsUpdateCorner(pathname)) return null;
  return (
    <div className="l-corner-bl">
      <UpdateCard />
    </div>
  );
}
